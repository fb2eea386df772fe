# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output PRIVATE
    # the display's state: configuration, modes and the queue
    ${CMAKE_CURRENT_LIST_DIR}/info_display.cpp ${CMAKE_CURRENT_LIST_DIR}/info_display.h
    # its rows from the queue and from the timing file
    ${CMAKE_CURRENT_LIST_DIR}/info_display_rows.cpp
    # its rotating result pages
    ${CMAKE_CURRENT_LIST_DIR}/info_display_rotation.cpp
    # the [Infosystem] settings and their colours
    ${CMAKE_CURRENT_LIST_DIR}/info_display_options.cpp ${CMAKE_CURRENT_LIST_DIR}/info_display_options.h
    # age-class places and leaderboards
    ${CMAKE_CURRENT_LIST_DIR}/info_display_ranking.cpp ${CMAKE_CURRENT_LIST_DIR}/info_display_ranking.h
    # finish messages, result lines, row and page rules
    ${CMAKE_CURRENT_LIST_DIR}/info_display_lines.cpp ${CMAKE_CURRENT_LIST_DIR}/info_display_lines.h
    # text helpers the files above share
    ${CMAKE_CURRENT_LIST_DIR}/info_display_text.h)
