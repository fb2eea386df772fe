# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output_ui PRIVATE
    # what the certificate windows share: layout choice, printer, one print at a time
    ${CMAKE_CURRENT_LIST_DIR}/certificate_print.cpp ${CMAKE_CURRENT_LIST_DIR}/certificate_print.h
    # the series print of participant certificates
    ${CMAKE_CURRENT_LIST_DIR}/series_print_window.cpp ${CMAKE_CURRENT_LIST_DIR}/series_print_window.h
    # the quick print and result information with the transponder reader
    ${CMAKE_CURRENT_LIST_DIR}/quick_print_window.cpp ${CMAKE_CURRENT_LIST_DIR}/quick_print_window.h
    # the certificate dialog and its manual data entry
    ${CMAKE_CURRENT_LIST_DIR}/certificate_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/certificate_dialog.h
    # the main window's certificate commands
    ${CMAKE_CURRENT_LIST_DIR}/certificate_commands.cpp ${CMAKE_CURRENT_LIST_DIR}/certificate_commands.h
)
