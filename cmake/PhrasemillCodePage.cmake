# pml_use_utf8_code_page(<target>)
#
# Makes UTF-8 the ANSI code page of the Windows program <target>: its
# manifest says <activeCodePage>UTF-8</activeCodePage>, which Windows 10
# 1903 and later and Wine 8 honour (GetACP() returns 65001). The A calls
# then speak UTF-8: LoadStringA gives a string-table resource in UTF-8, and
# the translators' tables, translation files and the command line, all
# UTF-8, match and translate any script. Without it a program runs in the
# system's ANSI code page (1252 in western Europe), where a character the
# code page lacks loads as '?' and cannot be translated.
#
# The code page is the process's: <target> is an executable (its DLLs
# follow it). Elsewhere than Windows it does nothing (the locale's character
# set decides there). The manifest also keeps what MinGW-w64's default one
# says (run as the invoker; made for Windows Vista to 10 and later). Some
# toolchains (MSYS2's, Cygwin's) link that default manifest into every
# program with the neutral language; GNU ld drops a neutral-language
# manifest when another one is present, so this one is given a language
# (US English) and is the one the loader sees, whatever the link order. A
# program with a manifest of its own writes the activeCodePage element into
# that one instead: two manifests of their own do not link.
function(pml_use_utf8_code_page target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "pml_use_utf8_code_page: ${target} is not a target")
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    message(FATAL_ERROR "pml_use_utf8_code_page: ${target} is no executable; the code page is the program's")
  endif()
  if(NOT WIN32)
    return()
  endif()

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/pml_manifest/${target}")
  # file(CONFIGURE) writes only what changed, so configuring again does not
  # relink the program.
  file(CONFIGURE OUTPUT "${dir}/utf8.manifest" CONTENT [[<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>
    </windowsSettings>
  </application>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}"/>
      <supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>
      <supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>
      <supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
    </application>
  </compatibility>
</assembly>
]] @ONLY)
  # Resource 1 of type 24 (RT_MANIFEST) is the program's manifest.
  file(CONFIGURE OUTPUT "${dir}/utf8.rc" CONTENT "LANGUAGE 9, 1\n1 24 \"${dir}/utf8.manifest\"\n" @ONLY)
  target_sources(${target} PRIVATE "${dir}/utf8.rc")
  set_property(SOURCE "${dir}/utf8.rc" TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS "${dir}/utf8.manifest")
endfunction()
