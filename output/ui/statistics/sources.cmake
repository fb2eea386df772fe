# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output_ui PRIVATE
    # the statistics window
    ${CMAKE_CURRENT_LIST_DIR}/statistics_window.cpp ${CMAKE_CURRENT_LIST_DIR}/statistics_window.h
)
