# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output PRIVATE
    # age, club and competition statistics
    ${CMAKE_CURRENT_LIST_DIR}/event_statistics.cpp ${CMAKE_CURRENT_LIST_DIR}/event_statistics.h
)
