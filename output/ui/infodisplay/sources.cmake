# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/info_display_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/info_display_window.h)
