# Sources of the video pipeline and of the face beauty it calls, shared by the library and the stand-alone
# fuzzing build. The codecs alone are a list of their own (the decoders' fuzz target needs only them).
set(PARLO_VIDEO_CODEC_SOURCES
    object/FfmpegVideoDecoder.cpp
    object/VideoCodecH264.cpp
    object/VideoCodecH265.cpp
    object/VideoDecoder.cpp
    object/VideoEncoder.cpp
    object/VideoFramePlanes.cpp
    object/VideoFrameScaler.cpp
)
set(PARLO_VIDEO_SOURCES
    object/CVideoDeviceCamera.cpp
    object/CVideoDeviceScreenMac.cpp
    object/CVideoInputDevice.cpp
    object/VideoPlayer.cpp
    object/VideoRecorder.cpp
    object/camera/DeviceInfo.cpp
    object/camera/TestPatternCaptureModule.cpp
    object/camera/TestPatternSource.cpp
    object/camera/Trace.cpp
    object/camera/V4l2CaptureModule.cpp
    object/camera/V4l2Cameras.cpp
    object/camera/VideoCaptureFactory.cpp
    object/camera/VideoCaptureModule.cpp
    screen_recorder/ScreenRecorderImpl.cpp
    screen_recorder/ScreenRecorderX11.cpp
)
set(PARLO_BEAUTY_SOURCES
    beauty_opengl/BeautyFilterAdjust.cpp
    beauty_opengl/BeautyFilterBlur.cpp
    beauty_opengl/BeautyFilterBuffing.cpp
    beauty_opengl/BeautyFilterGuassBlur.cpp
    beauty_opengl/BeautyFilterHighpass.cpp
    beauty_opengl/BeautyFilterSharpen.cpp
    beauty_opengl/BeautyFilterSkin.cpp
    beauty_opengl/BeautyLookupImages.cpp
    beauty_opengl/BeautyOpenGL.cpp
    beauty_opengl/BeautyShaders.cpp
    beauty_opengl/FaceBeautyLog.cpp
    beauty_opengl/OpenglFilter.cpp
    beauty_opengl/TransFilterBGRToRGB.cpp
    beauty_opengl/TransFilterRGBToYUV.cpp
    beauty_opengl/TransFilterYUVToRGB.cpp
)
foreach(list PARLO_VIDEO_CODEC_SOURCES PARLO_VIDEO_SOURCES PARLO_BEAUTY_SOURCES)
    list(TRANSFORM ${list} PREPEND ${CMAKE_CURRENT_LIST_DIR}/../)
endforeach()
