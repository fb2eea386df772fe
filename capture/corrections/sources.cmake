# Sources of this folder, added to the library of the folder above.
# time corrections, the error list, split-time import, lap capture and lap analysis
target_sources(velocan_capture PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/corrections_common.cpp ${CMAKE_CURRENT_LIST_DIR}/corrections_common.h
    ${CMAKE_CURRENT_LIST_DIR}/time_correction.cpp ${CMAKE_CURRENT_LIST_DIR}/time_correction.h
    ${CMAKE_CURRENT_LIST_DIR}/error_list.cpp ${CMAKE_CURRENT_LIST_DIR}/error_list.h
    ${CMAKE_CURRENT_LIST_DIR}/split_time_import.cpp ${CMAKE_CURRENT_LIST_DIR}/split_time_import.h
    ${CMAKE_CURRENT_LIST_DIR}/lap_capture.cpp ${CMAKE_CURRENT_LIST_DIR}/lap_capture.h
    ${CMAKE_CURRENT_LIST_DIR}/lap_analysis.cpp ${CMAKE_CURRENT_LIST_DIR}/lap_analysis.h
)
