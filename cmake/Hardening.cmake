# Hardening of every program and library built here, as Debian builds its own
# packages: the flags `dpkg-buildflags` gives for DEB_BUILD_MAINT_OPTIONS=hardening=+all.
#
# Only the hardening flags are taken: the stack protector, format checks,
# _FORTIFY_SOURCE, relro and bind-now. The rest of what dpkg-buildflags gives
# is left out on purpose: -g and -O2 are the build type's business (CMake adds
# its own -O2 -g for RelWithDebInfo, -O3 for Release), and -ffile-prefix-map
# names the absolute folder it runs in, which would make every worktree's
# objects differ and the compiler cache miss across them.
#
# _FORTIFY_SOURCE needs optimisation, so the compile flags apply to the
# optimised build types only; Debug stays as it was and keeps building with
# -Werror. The link flags cost nothing and apply to every build type.
# PIE is the compiler's default on Debian and needs no flag.

set(plevo_hardening_compile
    -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2)
set(plevo_hardening_link -Wl,-z,relro -Wl,-z,now)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  # What Debian's current tools ask for, in place of the list above.
  set(flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE got OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(got UNIX_COMMAND "${got}")
    set(${kind} ${got})
  endforeach()
  set(plevo_hardening_compile)
  foreach(flag IN LISTS CPPFLAGS CXXFLAGS)
    if(flag MATCHES "^-(fstack-|fcf-protection|D_FORTIFY_SOURCE|Wformat|Werror=format-security)")
      list(APPEND plevo_hardening_compile ${flag})
    endif()
  endforeach()
  set(plevo_hardening_link)
  foreach(flag IN LISTS LDFLAGS)
    if(flag MATCHES "^-Wl,-z,(relro|now)$")
      list(APPEND plevo_hardening_link ${flag})
    endif()
  endforeach()
  if(NOT plevo_hardening_compile MATCHES "-D_FORTIFY_SOURCE" OR NOT plevo_hardening_link MATCHES "-z,now")
    message(FATAL_ERROR "dpkg-buildflags gave no hardening flags: ${CPPFLAGS} ${CXXFLAGS} ${LDFLAGS}")
  endif()
endif()

# Control-flow protection (CET: endbr64 at every indirect branch target) and
# the stack clash protector, which Debian's dpkg-buildflags adds for
# hardening=+all from dpkg 1.22 on; Debian 12's dpkg 1.21 does not yet.
include(CheckCXXCompilerFlag)
foreach(flag -fcf-protection -fstack-clash-protection)
  string(MAKE_C_IDENTIFIER "plevo_has${flag}" has)
  check_cxx_compiler_flag(${flag} ${has})
  if(${has} AND NOT flag IN_LIST plevo_hardening_compile)
    list(APPEND plevo_hardening_compile ${flag})
  endif()
endforeach()
list(REMOVE_DUPLICATES plevo_hardening_compile)

add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${plevo_hardening_compile}>")
add_link_options(${plevo_hardening_link})
message(STATUS "Hardening (optimised builds): ${plevo_hardening_compile}; linking: ${plevo_hardening_link}")
