# One place for the warning set, so every target of the project is held to the same rules.
set(VELOCAN_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast
    -Wcast-align -Wformat=2 -Wimplicit-fallthrough -Wsuggest-override)
# Logic libraries handle packed records and counters, where silent conversions do the most harm.
set(VELOCAN_LOGIC_WARNINGS -Wconversion -Wsign-conversion)

function(velocan_warnings target)
    target_compile_options(${target} PRIVATE ${VELOCAN_WARNINGS})
    if(VELOCAN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

function(velocan_logic_warnings target)
    velocan_warnings(${target})
    target_compile_options(${target} PRIVATE ${VELOCAN_LOGIC_WARNINGS})
endfunction()

# Logic libraries must stay free of widgets so that every algorithm runs without a window.
function(velocan_forbid_widgets target)
    get_target_property(_libs ${target} LINK_LIBRARIES)
    foreach(_lib IN LISTS _libs)
        if(_lib MATCHES "Widgets|PrintSupport")
            message(FATAL_ERROR "${target} is a logic library and must not link ${_lib}")
        endif()
    endforeach()
endfunction()
