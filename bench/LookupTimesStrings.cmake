# Writes the resource script of pmllookuptimes: the originals of
# LookupTimesStrings.h, hits 1 .. 10,000 and misses 20,001 .. 21,000.
#   cmake -DOUTPUT=strings.rc -P LookupTimesStrings.cmake
# Keep in step with LookupTimesStrings.h.
set(lines "STRINGTABLE\nBEGIN\n")
foreach(first 1 20001)
  if(first EQUAL 1)
    set(last 10000)
  else()
    set(last 21000)
  endif()
  foreach(id RANGE ${first} ${last})
    string(APPEND lines "    ${id}, \"Menu item number ${id} of the lookup benchmark\"\n")
  endforeach()
endforeach()
string(APPEND lines "END\n")
file(WRITE "${OUTPUT}" "${lines}")
