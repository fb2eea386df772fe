# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/registration_lists.cpp ${CMAKE_CURRENT_LIST_DIR}/registration_lists.h
    ${CMAKE_CURRENT_LIST_DIR}/labels.cpp ${CMAKE_CURRENT_LIST_DIR}/labels.h)
