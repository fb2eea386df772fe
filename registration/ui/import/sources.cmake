# The windows of registration import and export and of the master-event import.
target_sources(velocan_registration_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/import_grid_model.cpp ${CMAKE_CURRENT_LIST_DIR}/import_grid_model.h
    ${CMAKE_CURRENT_LIST_DIR}/separator_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/separator_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/registration_import_window.cpp ${CMAKE_CURRENT_LIST_DIR}/registration_import_window.h
    ${CMAKE_CURRENT_LIST_DIR}/registration_export_window.cpp ${CMAKE_CURRENT_LIST_DIR}/registration_export_window.h
    ${CMAKE_CURRENT_LIST_DIR}/master_import_window.cpp ${CMAKE_CURRENT_LIST_DIR}/master_import_window.h
    ${CMAKE_CURRENT_LIST_DIR}/import_entry_points.cpp ${CMAKE_CURRENT_LIST_DIR}/import_entry_points.h
)
