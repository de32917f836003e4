# Debian 12's `dpkg-buildflags` with hardening=+all (-Wformat -Werror=format-security, -fstack-protector-strong,
# _FORTIFY_SOURCE=2, -z relro and -z now), and -fstack-clash-protection and -fcf-protection (x86 only), which
# later releases give, each where the compiler takes it; _FORTIFY_SOURCE not in sanitizer or Debug builds.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
foreach(flag "-Wformat;-Werror=format-security" -fstack-protector-strong -fstack-clash-protection -fcf-protection)  # the first a pair: GCC ignores the second alone
  string(MAKE_C_IDENTIFIER "have${flag}" have)
  check_cxx_compiler_flag("${flag}" ${have})
  if(${have})
    add_compile_options(${flag})
  endif()
endforeach()
set(all_flags "${CMAKE_CXX_FLAGS} ${STACKGEN_CPPFLAGS}")
if(NOT all_flags MATCHES "_FORTIFY_SOURCE|-fsanitize")
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
check_linker_flag(CXX "LINKER:-z,relro,-z,now" have_relro_now)
if(have_relro_now)
  add_link_options("LINKER:-z,relro,-z,now")
endif()
