#include "core/controls/time_text_edit.h"
