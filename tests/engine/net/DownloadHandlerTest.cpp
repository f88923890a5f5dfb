// Tests of the download handlers: a resumable append handler built on DownloadHandlerScript
// (Range answered 206, a server that ignores Range, the whole file already there), the chunk
// callback stopping a download, aborting from inside a chunk, and the file handler.
#include "engine/net/DownloadHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/system/Exceptions.h"
#include "tests/engine/net/NetTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

using Result = WebRequest::Result;

// Downloads files from the loopback server through handlers that append, stop early or write to
// disk, then compares the request's result with the bytes on disk. The script handlers get the
// body in chunks through ReceiveData, whose return value decides whether the transfer goes on.
// AppendHandler also shapes the request, as it sets the Range header when constructed, so it must
// be made after the partial file is in place and before the request is sent. Run from NetTest
// sends the request and steps frames until it is done.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Appends every chunk to a file and asks only for the missing bytes, as a resumable download
// does; it writes nothing of an HTTP error answer.
class AppendHandler : public DownloadHandlerScript {
 public:
  // The size of the existing file becomes the start of the range: 40 local bytes ask for
  // "bytes=40-", and a missing file counts as 0 and asks for everything. Append mode then puts new
  // data behind those bytes and creates a missing file. A `buffer` of 0 means 64 KiB.
  AppendHandler(std::string path, WebRequest& request, std::size_t buffer = 0)
      : DownloadHandlerScript(buffer == 0 ? 64 * 1024 : buffer),
        path_(std::move(path)),
        request_(request) {
    std::error_code ec;
    localSize_ = std::filesystem::exists(path_, ec) ? std::filesystem::file_size(path_) : 0;
    request.SetRequestHeader("Range", "bytes=" + std::to_string(localSize_) + "-");
    out_.open(path_, std::ios::binary | std::ios::app);
  }
  std::uint64_t announced = 0;
  int chunks = 0;
  std::size_t largestChunk = 0;

 protected:
  bool ReceiveData(const std::uint8_t* data, std::size_t length) override {
    if (request_.responseCode() > 400) return false;
    ++chunks;
    largestChunk = std::max(largestChunk, length);
    out_.write(reinterpret_cast<const char*>(data), std::streamsize(length));
    // Flushing for each chunk makes a failed write show in the stream state at once, so the
    // returned false stops the transfer at that chunk.
    out_.flush();
    return bool(out_);
  }
  void ReceiveContentLengthHeader(std::uint64_t length) override { announced = length; }
  void CompleteContent() override { out_.close(); }
  // Closes the file when the transfer ends without completing; the bytes written so far stay for a
  // later resume.
  void OnAbandoned() override { out_.close(); }

 private:
  std::string path_;
  // Not owned. The request holds this handler, so a shared pointer back to it would keep both
  // alive for good.
  WebRequest& request_;
  std::uint64_t localSize_ = 0;
  std::ofstream out_;
};

class DownloadHandlerTest : public NetTest {
 protected:
  std::string temp() { return TempDir() + "/file.bin.tempFile"; }
  void WriteTemp(const std::string& bytes) { std::ofstream(temp(), std::ios::binary) << bytes; }

  // Serves `whole` as /file.bin, puts its first `local` bytes into the temporary file and runs
  // a resuming download of it.
  std::pair<std::shared_ptr<WebRequest>, std::shared_ptr<AppendHandler>> Resume(
      const std::string& whole, std::size_t local) {
    const std::string url = Serve("/file.bin", whole);
    // Must come before the handler is made, since its constructor measures this file. The stream
    // in WriteTemp is a temporary, so the bytes are flushed and closed by the time the call
    // returns.
    WriteTemp(whole.substr(0, local));
    auto r = WebRequest::Get(url);
    auto handler = std::make_shared<AppendHandler>(temp(), *r);
    r->SetDownloadHandler(handler);
    Run(r);
    return {r, handler};
  }
};

TEST_F(DownloadHandlerTest, ResumesWithRange) {
  const std::string whole = Bytes(100);
  auto [r, handler] = Resume(whole, 40);
  EXPECT_EQ(r->result(), Result::Success);
  EXPECT_EQ(r->responseCode(), 206);
  EXPECT_EQ(server_->Requests().at(0).Header("Range"), "bytes=40-");
  EXPECT_EQ(handler->announced, 60u);
  EXPECT_EQ(r->GetResponseHeader("Content-Range"), "bytes 40-99/100");
  EXPECT_EQ(ReadFile(temp()), whole);
}

TEST_F(DownloadHandlerTest, ServerIgnoringRangeIsToldApartByItsStatus) {
  server_->SetRule("/file.bin", LoopbackRule::IgnoreRange());
  auto [r, handler] = Resume(Bytes(100), 40);
  EXPECT_EQ(r->result(), Result::Success);
  EXPECT_EQ(r->responseCode(), 200);  // not 206: the caller must not append this body
  EXPECT_EQ(handler->announced, 100u);
}

TEST_F(DownloadHandlerTest, WholeFileAlreadyThereAnswers416AndErrorBodiesAreNotWritten) {
  const std::string whole = Bytes(100);
  // With all 100 bytes present the range starts at 100, one past the last valid offset 99, which
  // the server cannot satisfy.
  auto [r, handler] = Resume(whole, 100);
  EXPECT_EQ(r->responseCode(), 416);
  EXPECT_EQ(r->result(), Result::ProtocolError);
  EXPECT_EQ(ReadFile(temp()), whole);

  auto missing = WebRequest::Get(server_->Url("/nope.bin"));
  missing->SetDownloadHandler(std::make_shared<AppendHandler>(TempDir() + "/nope.tmp", *missing));
  Run(missing);
  EXPECT_EQ(missing->result(), Result::ProtocolError);  // not a data processing error
  EXPECT_EQ(ReadFile(TempDir() + "/nope.tmp"), "");
}

// Has two modes. Without a request it returns false on the given chunk: with 2, the first call
// leaves 1 and goes on, the second leaves 0 and stops. With a request it aborts that one and
// returns true, so the ending comes from the abort and not from the return value; the count is not
// used then.
class StopAfter : public DownloadHandlerScript {
 public:
  explicit StopAfter(int chunks, WebRequest* abortThis = nullptr)
      : DownloadHandlerScript(16 * 1024), left_(chunks), abort_(abortThis) {}
  std::size_t seen = 0;

 protected:
  bool ReceiveData(const std::uint8_t*, std::size_t length) override {
    seen += length;
    if (abort_) {
      abort_->Abort();
      return true;
    }
    return --left_ > 0;
  }

 private:
  int left_;
  WebRequest* abort_;
};

TEST_F(DownloadHandlerTest, ChunkCallbackStopsTheDownload) {
  // 4 MiB is 256 chunks of 16 KiB, so a stop after two leaves nearly all of the body unread.
  const std::string url = Serve("/big.bin", Bytes(4 << 20));
  auto r = WebRequest::Get(url);
  auto handler = std::make_shared<StopAfter>(2);
  r->SetDownloadHandler(handler);
  Run(r);
  EXPECT_EQ(r->result(), Result::DataProcessingError);
  EXPECT_EQ(r->error(), "Download handler stopped the transfer");
  EXPECT_LE(handler->seen, 2u * 16 * 1024);
  EXPECT_TRUE(handler->isDone());

  // Abort called from inside a chunk ends the request when the poll collects it.
  auto inner = WebRequest::Get(url);
  inner->SetDownloadHandler(std::make_shared<StopAfter>(0, inner.get()));
  Run(inner);
  EXPECT_EQ(inner->error(), "Request aborted");
  EXPECT_LT(inner->downloadedBytes(), 4u << 20);
}

TEST_F(DownloadHandlerTest, FileHandlerTruncatesOrAppends) {
  const std::string url = Serve("/part.txt", "PART");
  const std::string path = TempDir() + "/out/sub/file.txt";  // folders are made
  // The second pass must cut the file back to "PART" and the third adds to it; without the
  // truncation the result would hold the text three times.
  for (bool append : {false, false, true}) {
    auto r = WebRequest::Get(url);
    r->SetDownloadHandler(std::make_shared<DownloadHandlerFile>(path, append));
    Run(r);
    EXPECT_EQ(r->result(), Result::Success);
  }
  EXPECT_EQ(ReadFile(path), "PARTPART");

  Serve("/empty.txt", "");
  auto empty = WebRequest::Get(server_->Url("/empty.txt"));
  empty->SetDownloadHandler(std::make_shared<DownloadHandlerFile>(TempDir() + "/empty.txt"));
  Run(empty);
  EXPECT_TRUE(std::filesystem::exists(TempDir() + "/empty.txt"));

  Serve("/slow.bin", Bytes(200000));
  server_->SetRule("/slow.bin", LoopbackRule::Throttle(100000));
  auto aborted = WebRequest::Get(server_->Url("/slow.bin"));
  auto handler = std::make_shared<DownloadHandlerFile>(TempDir() + "/aborted.bin");
  handler->SetRemoveFileOnAbort(true);
  aborted->SetDownloadHandler(handler);
  aborted->SendWebRequest();
  // Waits for the first bytes so that the abort hits a transfer under way. The file has to be gone
  // right after Abort, with no further frame.
  StepUntil([&] { return aborted->downloadedBytes() > 0; });
  aborted->Abort();
  EXPECT_FALSE(std::filesystem::exists(TempDir() + "/aborted.bin"));

  auto unwritable = WebRequest::Get(url);
  unwritable->SetDownloadHandler(std::make_shared<DownloadHandlerFile>(TempDir()));  // a folder
  Run(unwritable);
  EXPECT_EQ(unwritable->result(), Result::DataProcessingError);
  EXPECT_NE(unwritable->error().find("Cannot open"), std::string::npos) << unwritable->error();
}

TEST_F(DownloadHandlerTest, PreallocatedBufferBoundsChunks) {
  EXPECT_THROW(DownloadHandlerScript(0), System::ArgumentOutOfRangeException);
  const std::string url = Serve("/file.bin", Bytes(300000));
  auto r = WebRequest::Get(url);
  auto handler = std::make_shared<AppendHandler>(TempDir() + "/chunks.bin", *r, 4096);
  r->SetDownloadHandler(handler);
  Run(r);
  EXPECT_EQ(r->result(), Result::Success);
  EXPECT_LE(handler->largestChunk, 4096u);
  // 300000 / 4096 is 73 in integer division. Chunks of at most 4096 bytes need 74 calls to carry
  // the body, so the bound holds however the data is split.
  EXPECT_GE(handler->chunks, 300000 / 4096);
  EXPECT_EQ(ReadFile(TempDir() + "/chunks.bin"), Bytes(300000));
}

}  // namespace
}  // namespace QuarnEngine::Testing
