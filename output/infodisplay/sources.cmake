# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output PRIVATE ${CMAKE_CURRENT_LIST_DIR}/info_display.cpp ${CMAKE_CURRENT_LIST_DIR}/info_display.h)
