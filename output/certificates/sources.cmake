# Sources of this folder, added to the library of the folder above.
target_sources(velocan_output PRIVATE
    # the layout file ".VCM" and the drawing of its elements on a page
    ${CMAKE_CURRENT_LIST_DIR}/certificate_layout.cpp ${CMAKE_CURRENT_LIST_DIR}/certificate_layout.h
    ${CMAKE_CURRENT_LIST_DIR}/certificate_page.cpp ${CMAKE_CURRENT_LIST_DIR}/certificate_page.h
    # the renderer: placeholders filled per row, the printed start numbers
    ${CMAKE_CURRENT_LIST_DIR}/certificate_renderer.cpp ${CMAKE_CURRENT_LIST_DIR}/certificate_renderer.h
    # the certificate counters raised at the server after a print
    ${CMAKE_CURRENT_LIST_DIR}/certificate_counts.cpp ${CMAKE_CURRENT_LIST_DIR}/certificate_counts.h
)
target_sources(velocan_output PRIVATE
    # who gets certificates: series grid and rows, dialog lists and place ranges, quick search
    ${CMAKE_CURRENT_LIST_DIR}/certificate_selection.cpp ${CMAKE_CURRENT_LIST_DIR}/certificate_selection.h
    # the transponder reader of the certificate desk
    ${CMAKE_CURRENT_LIST_DIR}/certificate_reader.cpp ${CMAKE_CURRENT_LIST_DIR}/certificate_reader.h
)
