# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output PRIVATE ${CMAKE_CURRENT_LIST_DIR}/stage_race.cpp ${CMAKE_CURRENT_LIST_DIR}/stage_race.h
    ${CMAKE_CURRENT_LIST_DIR}/stage_lists.cpp ${CMAKE_CURRENT_LIST_DIR}/stage_lists.h)
