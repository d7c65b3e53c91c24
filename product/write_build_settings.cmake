# Writes one set of build settings (product/build_settings.cpp.in) with the text of its CA bundle
# built in; run at build time by tessaron_build_settings, so a bundle that the build makes (the
# tests' CA) or changes is read as it is then:
#   cmake -DTEMPLATE=... -DOUT=... -DWEB=... -DDOWNLOAD=... -DVERSION=... -DSTATS=... [-DCA=file]
#         -P write_build_settings.cmake
set(SETTINGS_WEB_HOST "${WEB}")
set(SETTINGS_DOWNLOAD_HOST "${DOWNLOAD}")
set(SETTINGS_VERSION_HOST "${VERSION}")
set(SETTINGS_STATS_HOST "${STATS}")
set(SETTINGS_CA_PEM "")
if(CA)
  file(READ "${CA}" SETTINGS_CA_PEM)
  if(SETTINGS_CA_PEM MATCHES "\\)tessaron-ca\"")
    message(FATAL_ERROR "${CA} cannot be built in: it holds the text that ends the string")
  endif()
endif()
configure_file(${TEMPLATE} ${OUT} @ONLY)
