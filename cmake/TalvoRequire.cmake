# SPDX-License-Identifier: GPL-3.0-or-later
# What an enabled option needs, found or the configure stops, naming the Debian package to install.

# talvo_require_package(NAME PACKAGE OPTION [find_package arguments...])
macro(talvo_require_package name package option)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${option} needs ${name}: install the Debian package ${package} "
                        "(scripts/setup.sh does), or configure with -D${option}=OFF")
  endif()
endmacro()

# talvo_require_program(VARIABLE PROGRAM PACKAGE OPTION [find_program arguments...])
function(talvo_require_program variable program package option)
  find_program(${variable} ${program} ${ARGN})
  if(NOT ${variable})
    message(FATAL_ERROR "${option} needs the program ${program}: install the Debian package "
                        "${package} (scripts/setup.sh does), or configure with -D${option}=OFF")
  endif()
endfunction()
