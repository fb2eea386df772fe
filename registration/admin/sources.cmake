# Sources of this folder, added to the library of the folder above.
target_sources(velocan_registration PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fee_administration.cpp ${CMAKE_CURRENT_LIST_DIR}/fee_administration.h
    ${CMAKE_CURRENT_LIST_DIR}/database_records.cpp ${CMAKE_CURRENT_LIST_DIR}/database_records.h
    ${CMAKE_CURRENT_LIST_DIR}/fee_print_data.h)
