# Sources of this folder, added to the library of the folder above.
# the windows of time corrections, the error list, split-time import, lap capture and lap analysis
target_sources(velocan_capture_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/time_correction_window.cpp ${CMAKE_CURRENT_LIST_DIR}/time_correction_window.h
    ${CMAKE_CURRENT_LIST_DIR}/error_list_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/error_list_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/split_time_import_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/split_time_import_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/lap_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/lap_windows.h
    ${CMAKE_CURRENT_LIST_DIR}/lap_analysis_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/correction_entries.cpp ${CMAKE_CURRENT_LIST_DIR}/correction_entries.h
)
