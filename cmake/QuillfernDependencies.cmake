# Every third-party library comes from Debian 12's packages (see scripts/install-dependencies.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Poco REQUIRED COMPONENTS Foundation)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(jsoncpp REQUIRED)
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs ml)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base adv html ribbon)
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark)

# http-parser ships no CMake or pkg-config files.
find_path(HTTP_PARSER_INCLUDE_DIR http_parser.h REQUIRED)
find_library(HTTP_PARSER_LIBRARY http_parser REQUIRED)
add_library(quillfern_http_parser INTERFACE)
target_include_directories(quillfern_http_parser INTERFACE ${HTTP_PARSER_INCLUDE_DIR})
target_link_libraries(quillfern_http_parser INTERFACE ${HTTP_PARSER_LIBRARY})

# The LZMA SDK is packaged as C sources only; the engine compiles them itself.
find_path(LZMA_SDK_DIR LzmaEnc.c PATHS /usr/include/lzma NO_DEFAULT_PATH REQUIRED)

# wxWidgets and OpenCV as targets, so a library links them like any other dependency.
add_library(quillfern_wx INTERFACE)
target_include_directories(quillfern_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(quillfern_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(quillfern_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(quillfern_wx INTERFACE ${wxWidgets_LIBRARIES})

# The program reads and writes its images with libpng and libjpeg itself: OpenCV's codec library
# loads about a hundred more shared libraries (GDAL, GDCM, OpenEXR ...) at every start. Only the
# tools that write the data package and the tests that compare with OpenCV's decoders link it.
add_library(quillfern_opencv INTERFACE)
target_include_directories(quillfern_opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIRS})
target_link_libraries(quillfern_opencv INTERFACE opencv_core opencv_imgproc opencv_ml)
add_library(quillfern_opencv_codecs INTERFACE)
target_link_libraries(quillfern_opencv_codecs INTERFACE quillfern_opencv opencv_imgcodecs)

# LLVM's linker, when it is there, links the test programs with their debug information in a
# fraction of the time the default one takes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUILLFERN_HAVE_LLD)
if(QUILLFERN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
