# Backup of the event's files and the hand-off to the outside FTP program.
target_sources(velocan_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/event_backup.cpp ${CMAKE_CURRENT_LIST_DIR}/event_backup.h
    ${CMAKE_CURRENT_LIST_DIR}/ftp_hand_off.cpp ${CMAKE_CURRENT_LIST_DIR}/ftp_hand_off.h
)
