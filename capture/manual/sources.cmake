# Sources of this folder, added to the library of the folder above.
target_sources(velocan_capture PRIVATE
    # the stopwatch, its clock and its backups; the synchronisation between stations
    ${CMAKE_CURRENT_LIST_DIR}/stopwatch.cpp ${CMAKE_CURRENT_LIST_DIR}/stopwatch.h
    ${CMAKE_CURRENT_LIST_DIR}/stopwatch_sync.cpp ${CMAKE_CURRENT_LIST_DIR}/stopwatch_sync.h
    # masks, lookup, error list and requests of manual entry; sending results with confirmation
    ${CMAKE_CURRENT_LIST_DIR}/manual_entry.cpp ${CMAKE_CURRENT_LIST_DIR}/manual_entry.h
    ${CMAKE_CURRENT_LIST_DIR}/result_transfer.cpp ${CMAKE_CURRENT_LIST_DIR}/result_transfer.h
    # series correction and the time calculator
    ${CMAKE_CURRENT_LIST_DIR}/series_correction.cpp ${CMAKE_CURRENT_LIST_DIR}/series_correction.h
    # the provisional places of the speaker information
    ${CMAKE_CURRENT_LIST_DIR}/speaker_ranking.cpp ${CMAKE_CURRENT_LIST_DIR}/speaker_ranking.h
)
