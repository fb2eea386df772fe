# The timing options and the small dialogs of the timing window.
set(VELOCAN_TIMING_DIALOG_SOURCES
    # the options and the settings notice
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/timing_options_dialog.cpp ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/timing_options_dialog.h
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/timing_notice_dialog.cpp ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/timing_notice_dialog.h
    # staggered starts and the clock
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/staggered_start_dialog.cpp ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/staggered_start_dialog.h
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/clock_dialog.cpp ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/clock_dialog.h
    # the file imports' file dialogs and question
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/file_import_flow.cpp ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/file_import_flow.h
)
