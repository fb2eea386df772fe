# Sources of this folder, added to the library of the folder above.
target_sources(velocan_capture PRIVATE
    # the time list file and the editor's state
    ${CMAKE_CURRENT_LIST_DIR}/time_list_file.cpp ${CMAKE_CURRENT_LIST_DIR}/time_list_file.h
    ${CMAKE_CURRENT_LIST_DIR}/time_list_editing.cpp ${CMAKE_CURRENT_LIST_DIR}/time_list_editing.h
    # stopwatch and timing-program exports turned into time lists
    ${CMAKE_CURRENT_LIST_DIR}/time_export_converters.cpp ${CMAKE_CURRENT_LIST_DIR}/time_export_converters.h
    # results written into the participants, the merge and the CSV import
    ${CMAKE_CURRENT_LIST_DIR}/participant_results.cpp ${CMAKE_CURRENT_LIST_DIR}/participant_results.h
    ${CMAKE_CURRENT_LIST_DIR}/time_list_merge.cpp ${CMAKE_CURRENT_LIST_DIR}/time_list_merge.h
    ${CMAKE_CURRENT_LIST_DIR}/csv_result_import.cpp ${CMAKE_CURRENT_LIST_DIR}/csv_result_import.h
)
