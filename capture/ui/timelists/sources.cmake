# Sources of this folder, added to the library of the folder above.
target_sources(velocan_capture_ui PRIVATE
    # the file dialogs of these windows and the checks of their time fields
    ${CMAKE_CURRENT_LIST_DIR}/file_dialog_hook.cpp ${CMAKE_CURRENT_LIST_DIR}/file_dialog_hook.h
    ${CMAKE_CURRENT_LIST_DIR}/time_entry_checks.cpp ${CMAKE_CURRENT_LIST_DIR}/time_entry_checks.h
    # the time-list editor and its dialog
    ${CMAKE_CURRENT_LIST_DIR}/time_list_editor_window.cpp ${CMAKE_CURRENT_LIST_DIR}/time_list_editor_window.h
    # the converters of stopwatch exports
    ${CMAKE_CURRENT_LIST_DIR}/time_import_window.cpp ${CMAKE_CURRENT_LIST_DIR}/time_import_window.h
    # the merge of time list and finish order
    ${CMAKE_CURRENT_LIST_DIR}/merge_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/merge_windows.h
    # the CSV result import
    ${CMAKE_CURRENT_LIST_DIR}/csv_import_window.cpp ${CMAKE_CURRENT_LIST_DIR}/csv_import_window.h
    # the entries of the main window's commands
    ${CMAKE_CURRENT_LIST_DIR}/timelist_entries.cpp ${CMAKE_CURRENT_LIST_DIR}/timelist_entries.h
)
