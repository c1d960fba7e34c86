#pragma once

#include <opencv2/core/mat.hpp>

// Storage for an image that a search makes and drops again, kept from one search to the next and
// grown to the largest asked for. A search of every screenshot would otherwise take fresh pages for
// its result each time, and filling them costs more than many a search itself (an allocator that
// maps every large block anew, as the sanitizers' does, even unmaps them again).
//
// Not shared between threads: a search keeps one per thread (thread_local).
class ScratchImage {
public:
    // An image of the size and type over this storage, its pixels left as they were. It stays
    // valid until the next call; an OpenCV function given it as its output writes into it in place.
    cv::Mat Take(cv::Size size, int type);

private:
    cv::Mat m_storage;
};
