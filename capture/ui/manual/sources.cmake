# Sources of this folder, added to the library of the folder above.
target_sources(velocan_capture_ui PRIVATE
    # manual entry, the stopwatch modes and the speaker information; its two dialogs
    ${CMAKE_CURRENT_LIST_DIR}/manual_entry_window.cpp ${CMAKE_CURRENT_LIST_DIR}/manual_entry_window.h
    ${CMAKE_CURRENT_LIST_DIR}/manual_entry_window_stopwatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manual_entry_window_overwrite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manual_entry_dialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/manual_entry_dialogs.h
    # series correction and the time calculator
    ${CMAKE_CURRENT_LIST_DIR}/result_tools_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/result_tools_windows.h
    # the entry functions the main window calls
    ${CMAKE_CURRENT_LIST_DIR}/manual_entry_commands.cpp ${CMAKE_CURRENT_LIST_DIR}/manual_entry_commands.h
)
