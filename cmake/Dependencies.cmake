# Boost 1.81 exactly: 1.74 (Debian's default) lacks Boost.URL.
find_package(Boost 1.81.0 EXACT CONFIG REQUIRED COMPONENTS
  system thread log log_setup date_time filesystem iostreams regex locale program_options url)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat>=59 libavcodec>=59 libavutil>=57 libswresample>=4 libswscale>=6)
# The application side: Qt 5.15 with QML; Qt Test drives its tests.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets DBus Qml Quick Test LinguistTools)
