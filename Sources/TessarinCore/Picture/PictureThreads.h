#pragma once

namespace tessarin {

// While one lives, the pictures its thread decodes, shrinks and draws through the picture facade
// each run on at most `threads` libvips workers: for work that already handles one picture per
// core, where every picture on every core would multiply the workers and their buffers.
class PictureThreadLimit {
public:
    explicit PictureThreadLimit(int threads);
    ~PictureThreadLimit();
    PictureThreadLimit(const PictureThreadLimit&) = delete;
    PictureThreadLimit& operator=(const PictureThreadLimit&) = delete;

private:
    int kept_;
};

} // namespace tessarin
