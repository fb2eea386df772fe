# Sources of this folder, added to the library of the folder above.
target_sources(velocan_registration_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/admin_commands.cpp ${CMAKE_CURRENT_LIST_DIR}/admin_commands.h
    ${CMAKE_CURRENT_LIST_DIR}/database_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/database_windows.h
    ${CMAKE_CURRENT_LIST_DIR}/fee_administration_window.cpp ${CMAKE_CURRENT_LIST_DIR}/fee_administration_window.h)
