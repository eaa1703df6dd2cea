/*
 * Creates a file exclusively and passes stream output straight to its FILE*. A failed write marks
 * the stream bad, and close() reports that together with the C library's own errors.
 */
#include "console/new_file.h"

#include <cerrno>

namespace velkor {

bool NewFile::create(const std::string& name) {
  nameTaken_ = false;
  if (isOpen() || name.empty()) return false;
  errno = 0;
  std::FILE* f = std::fopen(name.c_str(), "wx");
  if (f == nullptr) {
    // The exclusive creation fails with EEXIST for anything under the name: a
    // file, a folder, a link (even one to nothing).
    nameTaken_ = errno == EEXIST;
    return false;
  }
  buffer_.attach(f);
  // Error bits left from an earlier file would make every write to this one fail.
  stream_.clear();
  return true;
}

bool NewFile::close() {
  std::FILE* f = buffer_.file();
  // Closing twice is harmless, so the destructor can follow an explicit close().
  if (f == nullptr) return true;
  buffer_.attach(nullptr);
  const bool written = !stream_.bad() && std::ferror(f) == 0;
  // fclose comes first, so the file is closed even after a failed write.
  return std::fclose(f) == 0 && written;
}

NewFile::Buffer::int_type NewFile::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  if (file_ == nullptr || std::fputc(ch, file_) == EOF) return traits_type::eof();
  return ch;
}

std::streamsize NewFile::Buffer::xsputn(const char* s, std::streamsize n) {
  if (file_ == nullptr || n <= 0) return 0;
  return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
}

int NewFile::Buffer::sync() { return (file_ == nullptr || std::fflush(file_) == 0) ? 0 : -1; }

}  // namespace velkor
