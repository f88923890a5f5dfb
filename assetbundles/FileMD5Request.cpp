// The frame-spread file digest.
#include "assetbundles/FileMD5Request.h"

#include <fstream>
#include <vector>

#include "assetbundles/File.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/RequestTools.h"
#include "engine/codec/Digest.h"
#include "engine/storage/FileSystem.h"

namespace KilnABManager {

// Computes the MD5 of a file in a routine, so that a large file is spread over frames. Start
// creates the request and hands Run to RunRequest; Run then hashes in one go in web builds and for
// files below md5_max_file_size, and otherwise reads chunk by chunk. On success md5 is stored
// before Finish, because Finish completes the request. ChunkSize keeps its floor of 1 MiB up to
// 200 MiB; a file of 400 MiB gets chunks of 2 MiB.
std::int64_t FileMD5Request::ChunkSize(std::int64_t length) {
  std::int64_t chunk = static_cast<std::int32_t>(static_cast<std::uint32_t>(length)) / 200;
  return chunk < file_stream_buffer_min ? file_stream_buffer_min : chunk;
}

struct FileMD5Steps {
  // The request and the path are taken by value, so the suspended routine keeps them alive after
  // Start has returned.
  static QuarnEngine::Routine Run(std::shared_ptr<FileMD5Request> r, std::string path) {
    const std::string failed = "md5file() fail, error:";
    if (File::UsesMemory()) {
      std::string digest;
      std::string error;
      try {
        digest = KilnABTools::md5file(path);
      } catch (const std::exception& e) {
        // The text is used as it is, because md5file has already put the "md5file() fail, error:"
        // prefix on it.
        error = e.what();
      }
      r->md5 = digest;
      // The first step runs inside Start, so this yield moves completion to a later step, after
      // the caller has received the request.
      co_yield nullptr;
      r->Finish(error);
      co_return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      r->Finish(failed + "cannot open " + path);
      co_return;
    }
    in.seekg(0, std::ios::end);
    std::int64_t length = static_cast<std::int64_t>(in.tellg());
    in.seekg(0);
    if (length < FileMD5Request::md5_max_file_size) {
      in.close();
      std::string error;
      try {
        r->md5 = QuarnEngine::Codec::Md5::HexOfFile(path);
      } catch (const std::exception& e) {
        error = failed + e.what();
      }
      co_yield nullptr;
      r->Finish(error);
      co_return;
    }
    std::vector<char> buffer(static_cast<size_t>(FileMD5Request::ChunkSize(length)));
    QuarnEngine::Codec::Md5 digest;
    int chunks = 0;
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      std::streamsize got = in.gcount();
      // The last read usually comes up short and sets the fail bit, so the byte count and not the
      // stream state decides what is hashed.
      if (got > 0) digest.Update(std::string_view(buffer.data(), static_cast<size_t>(got)));
      if (in.bad()) {
        r->Finish(failed + "cannot read " + path);
        co_return;
      }
      // With 1 MiB chunks this is 15 MiB per frame; the test of the stream saves a yield once the
      // end has been reached.
      if (++chunks % 15 == 0 && in) co_yield nullptr;
    }
    r->md5 = digest.FinishHex();
    in.close();
    co_yield nullptr;
    r->Finish("");
  }
};

std::shared_ptr<FileMD5Request> FileMD5Request::Start(const std::string& path) {
  auto r = std::make_shared<FileMD5Request>();
  RunRequest(r, FileMD5Steps::Run(r, path));
  return r;
}

}  // namespace KilnABManager
