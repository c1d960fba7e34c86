// Faults of our own making whose reports pass through a library that the sanitizers' suppression
// files speak of: our code called by GLib's main loop, and OpenCV copying our picture. The
// suppressions test runs each and expects its report, so that a suppression meant for a library's
// own doings cannot silence a fault of ours.

#include <glib.h>
#include <opencv2/core.hpp>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace {

int g_count = 0;

[[gnu::noinline]] void CountFromThread()
{
    ++g_count;
}

gboolean CountFromIdleCallback(gpointer loop)
{
    ++g_count;
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

void* volatile g_lastRecord = nullptr;

gboolean LeakFromIdleCallback(gpointer loop)
{
    g_lastRecord = std::malloc(64);
    g_lastRecord = nullptr;
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

// Runs the callback once from a GLib main loop on this thread, as the toolkit runs every handler.
void RunFromMainLoop(GSourceFunc callback)
{
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_idle_add(callback, loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
}

[[gnu::noinline]] void PaintPixels(cv::Mat& picture)
{
    for (int y = 0; y < picture.rows; ++y) {
        unsigned char* row = picture.ptr(y);
        for (std::size_t x = 0; x < picture.cols * picture.elemSize(); ++x)
            row[x] = static_cast<unsigned char>(x + y);
    }
}

[[gnu::noinline]] void ClonePicture(const cv::Mat& picture, cv::Mat& copy)
{
    copy = picture.clone();
}

// The count is raised by a thread and by a callback of the main loop, with nothing between them.
int RaceInGLibCallback()
{
    std::thread counter(CountFromThread);
    RunFromMainLoop(CountFromIdleCallback);
    counter.join();
    return 0;
}

// One thread paints the picture while another clones it, unlocked.
int RaceOnClonedMat()
{
    cv::Mat picture(120, 160, CV_8UC3, cv::Scalar::all(0));
    cv::Mat copy;
    std::thread painter(PaintPixels, std::ref(picture));
    std::thread cloner(ClonePicture, std::cref(picture), std::ref(copy));
    painter.join();
    cloner.join();
    return 0;
}

// A block allocated by a callback of the main loop and forgotten.
int LeakInGLibCallback()
{
    RunFromMainLoop(LeakFromIdleCallback);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* probe = argc == 2 ? argv[1] : "";
    if (std::strcmp(probe, "race-in-glib-callback") == 0)
        return RaceInGLibCallback();
    if (std::strcmp(probe, "race-on-cloned-mat") == 0)
        return RaceOnClonedMat();
    if (std::strcmp(probe, "leak-in-glib-callback") == 0)
        return LeakInGLibCallback();
    return 2;
}
