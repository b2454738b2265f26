# A Debian package of the Linux build from its install rules (the program,
# its desktop entry and its icon):
#   cmake --build build --target package   makes build/brisma_<version>_amd64.deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brisma)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Brisma")
set(CPACK_PACKAGE_CONTACT "Brisma developers <brisma@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop browser for the catalogue of a movie download site")
set(CPACK_PACKAGE_DESCRIPTION "Brisma lists a movie download site's categories, shows each \
movie's poster, synopsis and download addresses, and carries its own window skin.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# brisma_5.0_amd64.deb: Debian's own naming, without a revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries it links (Qt, libcurl, ICU, PCRE2) come from
# dpkg-shlibdeps. Qt loads its window-system plugin at run time, which no
# link shows, and without it there is no window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Chinese text needs a font that has it; xdg-open opens download pages in
# the browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, xdg-utils")

include(CPack)
set(BRISMA_PACKAGE ON)
