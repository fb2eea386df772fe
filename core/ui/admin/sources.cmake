# The backup configuration, the backup panel and the main window's backup and FTP commands.
target_sources(velocan_core_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/backup_window.cpp ${CMAKE_CURRENT_LIST_DIR}/backup_window.h
    ${CMAKE_CURRENT_LIST_DIR}/admin_commands.cpp ${CMAKE_CURRENT_LIST_DIR}/admin_commands.h
)
