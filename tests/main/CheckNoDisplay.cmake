# Without a display that can be opened, `tolq LIST` and a gather run say so on standard error and
# end with the status of a refusal (2) before they touch the program directory. Where simply no X
# server is there, the program's own line stands alone; where the platform asked for has no plugin,
# Qt's line naming it follows. Once a display opens, what the platform said meanwhile is told.
# Run as: cmake -DPROGRAM=... -DHOME_DIR=... -P CheckNoDisplay.cmake
cmake_minimum_required(VERSION 3.25)

set(own "t'olq! needs a display to show its windows, and none could be opened.\n")
# The display, the platform, the argument and the plugin Qt's line names (none: the program's line alone).
set(cases
    "--unset=DISPLAY|--unset=QT_QPA_PLATFORM|LIST|"
    "--unset=DISPLAY|QT_QPA_PLATFORM=xcb|LIST /GATHER|"
    "DISPLAY=:4093|QT_QPA_PLATFORM=xcb|LIST|"
    "DISPLAY=:4093|QT_QPA_PLATFORM=wayland|LIST|wayland")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 display)
    list(GET parts 1 platform)
    list(GET parts 2 argument)
    list(GET parts 3 plugin)
    file(REMOVE_RECURSE ${HOME_DIR})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${display} --unset=WAYLAND_DISPLAY ${platform} TOLQ_HOME=${HOME_DIR}
                ${PROGRAM} ${argument}
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE errors TIMEOUT 30)
    if(NOT status STREQUAL "2")
        message(FATAL_ERROR "tolq \"${argument}\" with ${display} ${platform} ended with ${status}: ${errors}")
    endif()
    if(plugin STREQUAL "")
        # The program's own line alone: the platform's complaints before it read as a crash.
        if(NOT errors STREQUAL own)
            message(FATAL_ERROR "tolq \"${argument}\" with ${display} ${platform} did not say why alone: ${errors}")
        endif()
    else()
        string(FIND "${errors}" "${own}" ownAt)
        string(FIND "${errors}" "Qt platform plugin \"${plugin}\"" namedAt)
        if(NOT ownAt EQUAL 0 OR namedAt LESS 0)
            message(FATAL_ERROR "tolq \"${argument}\" with ${display} ${platform} did not say why, then name the plugin: ${errors}")
        endif()
    endif()
    if(EXISTS ${HOME_DIR})
        message(FATAL_ERROR "tolq \"${argument}\" with ${display} ${platform} made its program directory")
    endif()
endforeach()

# A display opens (offscreen): Qt's warning while it opened still reaches standard error. The list
# does not exist, so the gather is refused.
file(REMOVE_RECURSE ${HOME_DIR})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen TOLQ_HOME=${HOME_DIR}
            ${PROGRAM} "LIST /GATHER"
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE errors TIMEOUT 60)
file(REMOVE_RECURSE ${HOME_DIR})
string(FIND "${errors}" "QStandardPaths: XDG_RUNTIME_DIR not set" warnedAt)
if(NOT status STREQUAL "2" OR warnedAt LESS 0)
    message(FATAL_ERROR "tolq \"LIST /GATHER\" offscreen ended with ${status} without Qt's warning: ${errors}")
endif()
