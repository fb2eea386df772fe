# Registration data in and out: reading and checking import files, the import run, the export
# and the master-event import.
target_sources(velocan_registration PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/import_grid.cpp ${CMAKE_CURRENT_LIST_DIR}/import_grid.h
    ${CMAKE_CURRENT_LIST_DIR}/import_checks.cpp ${CMAKE_CURRENT_LIST_DIR}/import_checks.h
    ${CMAKE_CURRENT_LIST_DIR}/import_run.cpp ${CMAKE_CURRENT_LIST_DIR}/import_run.h
    ${CMAKE_CURRENT_LIST_DIR}/registration_export.cpp ${CMAKE_CURRENT_LIST_DIR}/registration_export.h
    ${CMAKE_CURRENT_LIST_DIR}/master_import.cpp ${CMAKE_CURRENT_LIST_DIR}/master_import.h
)
