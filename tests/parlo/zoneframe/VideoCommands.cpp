/*
 * Carries out one video command against the facade and hands back its answer line, while pictures
 * are reported separately through `emit` whenever the facade delivers them. The filter commands
 * store `emit` in filters that live for the whole process and then register them, so lines go on
 * coming after the command was answered. Two of the filters count pictures and save the first of
 * each stream; the third watches the centre colour of one stream and leaves files alone, to keep
 * its time stamps free of disk work.
 */
#include "VideoCommands.h"

#include <libyuv/convert_argb.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace zoneframe_test {

namespace {

// Writes the picture as tight I420 (luma rows of its width, chroma rows of half of it).
void writePicture(const std::string& path, const Parlo::VideoFrame& f) {
    FILE* out = std::fopen(path.c_str(), "wb");
    // A file that can't be opened is passed over without a word; the picture keeps its number and
    // its line.
    if (!out) return;
    // Rounded up, so an odd last column or row keeps its chroma: a 5x3 picture has 3x2 chroma
    // planes and makes a file of 15 + 6 + 6 = 27 bytes.
    const uint32_t cw = (f.width + 1) / 2, ch = (f.height + 1) / 2;
    // Row by row, because a stride may be wider than the picture and its padding must stay out of
    // the file.
    for (uint32_t r = 0; r < f.height; ++r) std::fwrite(f.data_y + size_t(r) * f.stride_y, 1, f.width, out);
    for (uint32_t r = 0; r < ch; ++r) std::fwrite(f.data_u + size_t(r) * f.stride_u, 1, cw, out);
    for (uint32_t r = 0; r < ch; ++r) std::fwrite(f.data_v + size_t(r) * f.stride_v, 1, cw, out);
    std::fclose(out);
}

// Counts the pictures of each stream and keeps the first ones.
class Pictures {
public:
    // The counts are left as they are: a stream that already has `keep` pictures writes no more
    // after a second call with the same number, and its numbering goes on.
    void configure(std::string dir, int keep) {
        std::lock_guard<std::mutex> lock(mutex_);
        dir_ = std::move(dir);
        keep_ = keep;
    }
    // The picture's number in its stream; the picture is written out while fewer than `keep` were.
    int take(const std::string& stream, const Parlo::VideoFrame& frame) {
        // Held during the write too, so a second thread's picture waits until the file is closed.
        std::lock_guard<std::mutex> lock(mutex_);
        // A new stream starts at 0. With keep = 2, numbers 0 and 1 are written and number 2 is
        // only counted.
        const int n = counts_[stream]++;
        if (n < keep_ && !dir_.empty()) writePicture(dir_ + "/" + stream + "_" + std::to_string(n) + ".yuv", frame);
        return n;
    }

private:
    std::mutex mutex_;
    std::string dir_;
    int keep_ = 0;
    std::map<std::string, int> counts_;
};

class LocalFilter : public Parlo::ILocalVideoFilter {
public:
    Pictures pictures;
    std::function<void(const std::string&)> emit;
    void on_local_video(unsigned char pic, const Parlo::VideoFrame& frame) override {
        const int n = pictures.take("local_" + std::to_string(pic), frame);
        // Sent after take() has closed the file, so a reader of this line finds a kept picture
        // complete.
        emit("LVIDEO " + std::to_string(pic) + ' ' + std::to_string(frame.width) + ' ' + std::to_string(frame.height) +
             ' ' + std::to_string(n));
    }
};

class RemoteFilter : public Parlo::IRemoteVideoFilter {
public:
    Pictures pictures;
    std::function<void(const std::string&)> emit;
    void on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame& frame) override {
        const int n = pictures.take("remote_" + std::to_string(uid) + "_" + std::to_string(pic), frame);
        emit("RVIDEO " + std::to_string(uid) + ' ' + std::to_string(pic) + ' ' + std::to_string(frame.width) + ' ' +
             std::to_string(frame.height) + ' ' + std::to_string(n));
    }
};

// The pictures of one stream reduced to the colour at their centre: a line whenever it changes, stamped
// with the monotonic clock on arrival (the same clock in every process of the machine). Nothing else is
// done with a picture, so the stamps are the session library's own delivery.
class ColourFilter : public Parlo::IRemoteVideoFilter {
public:
    std::function<void(const std::string&)> emit;
    std::atomic<unsigned> uid{0};
    // Compared as int, so -1 matches no unsigned char and the filter ignores every picture until a
    // stream is chosen.
    std::atomic<int> pic{-1};
    void on_remote_video(unsigned int from, unsigned char p, const Parlo::VideoFrame& f) override {
        if (from != uid.load() || int(p) != pic.load() || !f.data_y || !f.data_u || !f.data_v || f.width < 2 ||
            f.height < 2)
            return;
        // Taken before the conversion, so that its cost isn't part of the stamp.
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
        // Even coordinates make the luma sample the first of the 2x2 block that shares the chroma
        // sample at half of them: a width of 6 gives x = 2 and chroma column 1.
        const uint32_t x = (f.width / 2) & ~1u, y = (f.height / 2) & ~1u;
        uint8_t bgra[4];
        libyuv::I420ToARGB(f.data_y + y * uint32_t(f.stride_y) + x, f.stride_y,
                           f.data_u + (y / 2) * uint32_t(f.stride_u) + x / 2, f.stride_u,
                           f.data_v + (y / 2) * uint32_t(f.stride_v) + x / 2, f.stride_v, bgra, 4, 1, 1);
        // libyuv's ARGB lies in memory as B, G, R, A, hence the reversed indices.
        const int rgb[3] = {bgra[2], bgra[1], bgra[0]};
        // The codec's noise on a flat picture stays well below this step.
        constexpr int kStep = 12;
        bool moved = !reported_;
        // Compared with the colour last reported, not last seen, so a slow drift still shows:
        // after 100, a 106 is silent and a 113 is reported.
        for (int c = 0; c < 3; ++c) moved = moved || std::abs(rgb[c] - last_[c]) > kStep;
        if (!moved) return;
        reported_ = true;
        // "#", six digits and the closing zero fill the eight bytes exactly.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
        for (int c = 0; c < 3; ++c) last_[c] = rgb[c];
        emit("RCOLOUR " + std::to_string(from) + ' ' + std::to_string(int(p)) + ' ' + colour + ' ' + std::to_string(ns));
    }

private:
    bool reported_ = false;  // the stream's decoding thread's own, as last_
    int last_[3] = {0, 0, 0};
};

// The driver's filters live as long as the process (the facade may call them until it is destroyed).
LocalFilter g_local;
RemoteFilter g_remote;
ColourFilter g_colour;

}  // namespace

std::string videoCommand(Parlo::IZoneFrame* f, const std::string& cmd, std::istringstream& in,
                         const std::function<void(const std::string&)>& emit) {
    // Builds "OK <cmd> <rc>" with any values behind it, for example "OK beauty 0 1".
    auto result = [&](int rc, const std::string& extra = std::string()) {
        return "OK " + cmd + ' ' + std::to_string(rc) + (extra.empty() ? "" : " " + extra);
    };
    if (cmd == "videodevs") {
        const int count = f->get_video_dev_count();
        std::string names;
        char name[128];
        // A device whose name can't be had is missing from the list but still counted in the
        // number returned.
        for (int i = 0; i < count; ++i)
            if (f->get_video_dev_name(i, name) == 0) names += std::string(i ? "|" : "") + name;
        return result(count, names + " current=" + f->get_curr_use_camera());
    }
    if (cmd == "setcamera") {
        std::string name;
        // Takes the rest of the line, since camera names may contain spaces.
        std::getline(in >> std::ws, name);
        return result(f->set_video_device(name.c_str(), static_cast<unsigned>(name.size())));
    }
    if (cmd == "view") return result(f->start_video_view());
    if (cmd == "stopview") {
        f->stop_video_view();
        return result(0);
    }
    if (cmd == "camera" || cmd == "cameraresolution") {
        Parlo::Rect rect;
        in >> rect.width >> rect.height;
        return result(cmd == "camera" ? f->start_camera_recorder(rect) : f->change_camera_recorder_res(rect));
    }
    if (cmd == "stopcamera") {
        f->stop_camera_recorder();
        return result(0);
    }
    if (cmd == "screen") {
        Parlo::Rect rect;
        in >> rect.x >> rect.y >> rect.width >> rect.height;
        return result(f->start_screen_recorder(rect));
    }
    if (cmd == "stopscreen") {
        f->stop_screen_recorder();
        return result(0);
    }
    if (cmd == "videoplayer" || cmd == "stopvideoplayer") {
        // `pic` is read as a number and narrowed afterwards; reading straight into an unsigned
        // char would take the character "1" as 49.
        unsigned uid = 0, pic = 0;
        in >> uid >> pic;
        if (cmd == "videoplayer") return result(f->start_video_player(uid, static_cast<unsigned char>(pic)));
        f->stop_video_player(uid, static_cast<unsigned char>(pic));
        return result(0);
    }
    if (cmd == "stopvideoplayers") {
        f->stop_video_players();
        return result(0);
    }
    if (cmd == "beauty" || cmd == "mirror") {
        int on = 0;
        in >> on;
        if (cmd == "beauty")
            f->set_face_beauty_enabled(on != 0);
        else
            f->set_face_mirror_enabled(on != 0);
        // Asked back from the facade, so the answer shows the switch as it now stands, not the
        // argument.
        return result(0, std::to_string(cmd == "beauty" ? f->is_face_beauty_enabled() : f->is_face_mirror_enabled()));
    }
    if (cmd == "videofilters") {
        std::string dir;
        int keep = 0;
        in >> dir >> keep;
        // Folder and `emit` are set before the filters are added, because pictures may arrive from
        // then on and calling an empty `emit` would throw. Without arguments nothing is written,
        // but pictures are still counted and reported.
        g_local.pictures.configure(dir, keep);
        g_remote.pictures.configure(dir, keep);
        g_local.emit = emit;
        g_remote.emit = emit;
        const int a = f->add_local_video_filter(&g_local);
        const int b = f->add_remote_video_filter(&g_remote);
        // Both filters are added before either result is looked at, so -1 can mean that one of
        // them is registered.
        return result(a == 0 && b == 0 ? 0 : -1);
    }
    if (cmd == "colourwatch") {
        unsigned uid = 0, pic = 0;
        in >> uid >> pic;
        // Set ahead of the stream's numbers: on the first watch, no picture gets as far as `emit`
        // before they match.
        g_colour.emit = emit;
        g_colour.uid = uid;
        g_colour.pic = int(pic);
        return result(f->add_remote_video_filter(&g_colour));
    }
    return std::string();
}

}  // namespace zoneframe_test
