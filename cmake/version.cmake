# The version of zqcalc and the date of its release, written once: the native
# and the web build take them as their project's version, `--version`, the
# manual page, the Debian changelog and the AppStream file are made from them.
# (The calculator's window draws its own "Ver 0.13", part of its picture.)
set(ZQ_VERSION 0.13.0)
set(ZQ_RELEASE_DATE 2026-12-20)
set(ZQ_RELEASE_DATE_RFC2822 "Sun, 20 Dec 2026 12:00:00 +0000")

# The version as the program's code reads it, the same in every build:
# ZQ_VERSION ("0.13.0") for --version. Called once the layers are defined.
function(zq_version_definitions)
  target_compile_definitions(host PUBLIC ZQ_VERSION="${ZQ_VERSION}")
endfunction()
