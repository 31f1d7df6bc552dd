# The files an installation holds, relative to its prefix; sourced by the install and package tests.
# shellcheck shell=bash
# installed_files ON|OFF: one path a line, sorted; OFF leaves out the window program and its desktop files.
installed_files() {
  local app_id=org.pellwick.Pellwick
  {
    echo bin/pellwick-cli
    echo share/pellwick/pellwick.php
    if [ "$1" = ON ]; then
      echo bin/pellwick
      echo "share/applications/$app_id.desktop"
      echo "share/icons/hicolor/scalable/apps/$app_id.svg"
      echo "share/metainfo/$app_id.metainfo.xml"
    fi
  } | sort
}
