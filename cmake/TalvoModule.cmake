# SPDX-License-Identifier: GPL-3.0-or-later
# How a module's headers reach the targets that use it, so that the build holds the layers of
# doc/architecture.md: a header is included as "<module>/<file>.h", and a target finds a module's
# headers only through linking that module's library. Each library offers its users a directory
# of the build that holds its own module alone (a link to the sources), never the repository
# root: an include of a module the target does not link fails to compile. The arrows between the
# modules themselves are checked by the test tests/repository/layers_test.cpp.

# talvo_module_headers(TARGET MODULE): TARGET is the library of the directory MODULE.
function(talvo_module_headers target module)
  set(view ${CMAKE_BINARY_DIR}/modules/${module})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${module} ${view}/${module} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${view})
endfunction()
