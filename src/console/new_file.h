// A table file that is created new: the creation is exclusive (the C library's
// "wx" mode, O_CREAT|O_EXCL underneath), so an existing file, a directory, a
// link or anything else already under that name is never opened, replaced or
// truncated, not even when another process creates the name at the same moment.
// The open file is written through an ordinary std::ostream, so a StreamSink
// (text/sink.h) writes table lines to it as to any other stream. The file is closed by
// close() or, with everything written so far, when the object goes away.
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

namespace velkor {

class NewFile {
 public:
  NewFile() : stream_(&buffer_) {}
  ~NewFile() { close(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the file; false (and nothing touched) when the name exists already
  // or cannot be created, and nameTaken() then says whether it exists. An
  // object holds at most one file at a time.
  bool create(const std::string& name);
  bool nameTaken() const { return nameTaken_; }
  bool isOpen() const { return buffer_.file() != nullptr; }
  std::ostream& stream() { return stream_; }
  // Writes out what is buffered and closes; false when a write had failed.
  bool close();

 private:
  // An unbuffered stream buffer over the FILE*, which has its own buffer.
  class Buffer : public std::streambuf {
   public:
    void attach(std::FILE* f) { file_ = f; }
    std::FILE* file() const { return file_; }

   protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    std::FILE* file_ = nullptr;
  };

  Buffer buffer_;
  std::ostream stream_;
  bool nameTaken_ = false;  // the last create failed because the name exists
};

}  // namespace velkor
