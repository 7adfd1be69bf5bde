#!/usr/bin/env bash
# The one list of Debian packages Skyvane builds, runs and tests with.
# Idempotent: apt-get runs only when something is missing. Works as root on a fresh Debian 12.
set -euo pipefail

PACKAGES=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config git
    # Qt 5
    qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite
    # tests, benchmarks, display (gdb: the stacks of a test that hangs, from its launcher)
    libgtest-dev libgmock-dev libbenchmark-dev libspdlog-dev xvfb xauth gdb
    # session library (clang-14 and its runtime: the zone decoder's fuzz test; libenet-dev: the channel benchmark;
    # openssl and libssl-dev: the throwaway certificates and the HTTPS stub of the configuration and tracking tests)
    libzstd-dev rapidjson-dev libcurl4-openssl-dev clang-14 libclang-rt-14-dev libenet-dev openssl libssl-dev
    # PDF reader (poppler-utils and mupdf-tools: the renderers its benchmark compares against; poppler-data: the
    # CMaps and CID tables that draw Chinese, Japanese and Korean text of documents without embedded fonts)
    libpoppler-qt5-dev poppler-utils mupdf-tools poppler-data
    # shape recognizer
    libopencv-core-dev libopencv-imgproc-dev libopencv-ml-dev
    # databases
    libsqlite3-dev
    # pinyin table generator and its reproducibility test (Unihan readings)
    python3 unicode-data
    # settings and credential store (fonts-dejavu-core: the font the font loader's tests register)
    qtkeychain-qt5-dev fonts-dejavu-core
    # QML and web engine (QML views and their QtQuick import, web pages and their web channel)
    qtdeclarative5-dev qml-module-qtquick2 qtwebengine5-dev libqt5webchannel5-dev
    # UI kit (SVG icons; Chinese text in the widgets and their display tests)
    libqt5svg5-dev fonts-noto-cjk
    # video displays and animations (libyuv colour conversion, rlottie frames, OpenGL headers and
    # Mesa's software renderer for the GL display tests under Xvfb)
    libyuv-dev librlottie-dev libgl-dev libgl1-mesa-dri
    # HTTP stack (libcurl client, gzip bodies; openssl makes the loopback service's throwaway
    # certificates, libssl-dev its thread clean-up)
    libcurl4-openssl-dev zlib1g-dev openssl libssl-dev
    # PDF page cache: libdeflate compresses the page images' PNG data
    libdeflate-dev
    # credential store at run time: QtKeychain loads libsecret to reach the desktop's Secret Service
    libqt5keychain1 libsecret-1-0
    # class chat: the scroll views of the message list and the emotion picker
    qml-module-qtquick-controls2
    # push channel: the top-level domain list of the host check and its generator's test
    publicsuffix
    # face beauty (hidden GLFW window and GL 3.3 core context, libepoxy as the GL loader, stb_image for
    # the lookup images; its tests' CPU reference uses OpenCV's imgproc, listed above, and Xlib)
    libglfw3-dev libepoxy-dev libstb-dev libx11-dev
    # video channel benchmark (SRT in live mode beside ENet)
    libsrt-openssl-dev
    # media layer (FFmpeg 5.1 demuxing, decoding, scaling and resampling; Sonic for tempo; Qt Multimedia
    # audio output and its PulseAudio plug-in; pulseaudio and libpulse-dev: the private null-sink daemon of the
    # sound tests and the recorder of its monitor)
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libsonic-dev qtmultimedia5-dev
    libqt5multimedia5-plugins pulseaudio libpulse-dev
    # video pipeline (x264 and x265 encoders, FFmpeg decoders and scaler, libavdevice v4l2 camera and x11grab
    # screen capture, libavfilter's test-pattern camera; libyuv above)
    libx264-dev libx265-dev libavcodec-dev libavformat-dev libavdevice-dev libavfilter-dev libswscale-dev
    # voice engine (PulseAudio capture and playout, audio processing, Opus, AMR-WB encode and decode,
    # Sonic tempo change; the pulseaudio daemon and pactl run the PulseAudio backend's test with null sinks)
    libpulse-dev pulseaudio pulseaudio-utils libwebrtc-audio-processing-dev libopus-dev libvo-amrwbenc-dev libopencore-amrwb-dev libsonic-dev
    # (speexdsp: its resampler between the device rate and the codec and file rates)
    libspeexdsp-dev
    # update hand-over: xdg-open, behind which the desktop's package installer opens the downloaded
    # package; dpkg-deb (in dpkg) makes the local service's demo package
    xdg-utils dpkg
    # the screen tool of tools/xdrive (screenshots and XTEST input for checking windows under Xvfb)
    libxtst-dev
    # courseware cache (minizip unpacks zip courseware; zip makes the tests' archives, unzip is the unpacking
    # benchmark's peer)
    libminizip-dev zip unzip
    # screen sharing: the share window's X11 input shape (clicks pass through it); libxtst-dev above gives
    # the click-through test its real X clicks
    libxcb-shape0-dev
    # shared QML controls: their own tests run under Qt Quick Test
    qml-module-qttest
    # answer cards (the statistics window's bar chart)
    libqt5charts5-dev
    # the suite's stress check (scripts/stress-test.sh): a CPU load beside the tests
    stress-ng
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#PACKAGES[@]} packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
