# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fee_printing.cpp ${CMAKE_CURRENT_LIST_DIR}/fee_printing.h)
