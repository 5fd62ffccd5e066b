# Fails when a source of the given folders includes a header that only POSIX
# systems have: the Qt parts and the design-time layer reach files,
# processes, libraries and locales through Qt or rtl, so that a Windows Qt
# build needs no change to them.
#   cmake -DROOT=<source tree> -DFOLDERS="PmlEdit;designer;..." -P NoPosixHeaders.cmake
set(posix_headers
  "unistd|dlfcn|fcntl|spawn|pthread|langinfo|iconv|link|elf|dirent|pwd|grp|termios|poll|syslog|sched"
  "|semaphore|strings|libgen|glob|fnmatch|wordexp|netdb|nl_types|utime|ftw|mqueue|aio|regex"
  "|sys/[A-Za-z_]+|arpa/[A-Za-z_]+|netinet/[A-Za-z_]+")
string(JOIN "" posix_headers ${posix_headers})
set(offenders "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<(${posix_headers})\\.h>")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH name "${ROOT}" "${source}")
      list(APPEND offenders "${name}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "POSIX headers in sources that must build on Windows too:\n  ${text}")
endif()
message(STATUS "no POSIX header in ${FOLDERS}")
