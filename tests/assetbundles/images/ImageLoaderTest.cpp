// Tests of the image cache and the image loader component over the loopback server: keys and
// sub-sprite names, the cache-age setting, joined loads and references, the disk cache, the
// eleven-load limit with per-request slots, recovery timing, failures and address checks, web
// builds, and the component's events, shared loads, model changes, clearing and target adapters.
#include "assetbundles/images/ImageLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assetbundles/File.h"
#include "assetbundles/images/ImageLoaderManager.h"
#include "engine/codec/Digest.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "tests/assetbundles/BundleTestSupport.h"
#include "tests/assetbundles/download/DownloadTestSupport.h"

using namespace KilnABManager;
using KilnABManager::Testing::LoopbackTest;
using QuarnEngine::Ref;
using QuarnEngine::Testing::LoopbackRule;

namespace {

// A 2 x 2, 24-bit BMP file.
std::string TinyBmp() {
  // The bytes are built by hand so the loader has a real, decodable image whose size is known. The
  // two headers take 14 + 40 = 54 bytes and the pixels 16, which gives the 70 written as the file
  // size.
  std::string b = "BM";
  auto u32 = [&b](uint32_t v) {
    // Shifting writes the low byte first whatever the host's byte order: 70 becomes 46 00 00 00 in
    // hex, as BMP requires.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&b](uint16_t v) {
    b.push_back(static_cast<char>(v));
    b.push_back(static_cast<char>(v >> 8));
  };
  u32(70), u32(0), u32(54);                  // file size, reserved, pixel offset
  u32(40), u32(2), u32(2), u16(1), u16(24);  // header, width, height, planes, bits
  u32(0), u32(16), u32(2835), u32(2835), u32(0), u32(0);
  for (int row = 0; row < 2; ++row) {
    // The length 6 has to be given: built from the bare literal, the string would end at the first
    // zero byte and hold one byte instead of two pixels.
    b += std::string("\xff\x00\x00\x00\xff\x00", 6);
    b += std::string(2, '\0');  // rows padded to 4 bytes
  }
  return b;
}

// Adds one picture on the server, plus helpers that build models, predict cache file names and run
// the game clock forward.
class ImageTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    // Must follow the base SetUp, which fills in serverDir and creates the folder.
    Write(serverDir + "/pic.bmp", TinyBmp());
  }
  // Type and path are set before Initialize, the same order in which the key test checks the
  // derived names.
  ImageModel Network(const std::string& path) {
    ImageModel m;
    m.type = ImageLoaderType::Network;
    m.path = path;
    m.Initialize();
    return m;
  }
  // Repeats the naming rule of the disk cache: the MD5 hex of the whole address, with no
  // extension, directly under CachePath. If the loader names its files differently, the cache
  // checks below fail even though caching still works.
  std::string CacheFileOf(const std::string& url) {
    return ImageLoaderManager::CachePath() + "/" +
           QuarnEngine::Codec::Md5::HexOf(std::string_view(url));
  }
  // The argument is a point on the game clock, not a duration, so a time already reached steps no
  // frame. The clock may pass it by up to one step of 0.25 s. Frames here do not wait for the
  // network, so finish running requests first.
  void RunUntil(float seconds) {
    while (QuarnEngine::Time::time() < seconds) StepFrame(0.25f);
  }
};

}  // namespace

TEST(ImageModelTest, KeysAndSubSpriteNames) {
  struct Case {
    ImageLoaderType type;
    const char* path;
    const char* project;
    const char* asset;
    const char* key;
    bool sub;
    const char* main;
    const char* subName;
  };
  for (Case c :
       {Case{ImageLoaderType::Network, "http://h/a.png", "", "", "Network/http://h/a.png", false,
             "", ""},
        Case{ImageLoaderType::Local, "/tmp/f.png", "", "", "Local//tmp/f.png", false, "", ""},
        Case{ImageLoaderType::AssetBundle, "", "P", "S", "P/S", false, "", ""},
        Case{ImageLoaderType::AssetBundle, "", "P", "Atlas/Icon/x", "P/Atlas/Icon/x", true, "Atlas",
             "Icon"}}) {
    ImageModel m;
    m.type = c.type;
    m.path = c.path;
    m.projectName = c.project;
    m.assetName = c.asset;
    m.Initialize();
    EXPECT_EQ(m.Key(), c.key);
    EXPECT_EQ(m.IsSubAsset, c.sub) << c.key;
    EXPECT_EQ(m.MainAssetName, c.main) << c.key;
    EXPECT_EQ(m.SubAssetName, c.subName) << c.key;
    EXPECT_FALSE(m.IsEmpty());
    EXPECT_TRUE(m.Equals(m));
  }
  // A project name alone does not make a bundle model usable; without an asset name it counts as
  // empty.
  ImageModel empty;
  empty.type = ImageLoaderType::AssetBundle;
  empty.projectName = "P";
  EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(ImageTest, TheCacheAgeSettingIsClampedAndDefaultsToThirtyDays) {
  // The default has to be read before the loop below stores other values.
  EXPECT_EQ(ImageLoaderManager::ClearImageCacheOutOfTime(), 30);
  struct Case {
    int written, stored;
  };
  // The stored range is 1 to 365 days: 0 and -3 are raised to 1, 400 is lowered to 365, and 2
  // passes through unchanged.
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{400, 365}, Case{-3, 1}}) {
    ImageLoaderManager::SetClearImageCacheOutOfTime(c.written);
    EXPECT_EQ(ImageLoaderManager::ClearImageCacheOutOfTime(), c.stored) << c.written;
  }
}

TEST_F(ImageTest, TwoUsersOfOneAddressShareOneLoadAndTheDiskCacheServesTheNext) {
  const std::string url = server->Url("/pic.bmp");
  // The number after the model is the user's reference code. Plain integers stand in here for the
  // instance IDs that the component passes.
  auto first = ImageLoaderManager::LoadImage(Network(url), 1);
  auto second = ImageLoaderManager::LoadImage(Network(url), 2);
  // Both calls return the very same request object, so finishing one finishes both.
  EXPECT_EQ(first, second);
  ASSERT_TRUE(Finish(first));
  EXPECT_EQ(first->error(), "");
  ASSERT_TRUE(first->NetworkImage);
  // Joining a running load still registers the second user, and the codes stand in the order of
  // the calls.
  EXPECT_EQ(first->NetworkImage->references_hash_code, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(first->NetworkImage->texture->width(), 2);
  ASSERT_TRUE(first->NetworkImage->sprite());
  EXPECT_TRUE(Exists(CacheFileOf(url)));
  // One GET for two users shows that the join happened before the download and not only in the
  // resulting image.
  EXPECT_EQ(Gets("/pic.bmp"), 1);

  // A loaded key completes with that image and refreshes its age.
  StepFrames(10);
  auto again = ImageLoaderManager::LoadImage(Network(url), 3);
  // No frame is stepped between the call and this check: a request for an image in memory is
  // complete when LoadImage returns.
  EXPECT_TRUE(again->isDone());
  EXPECT_EQ(again->NetworkImage, first->NetworkImage);
  // The ten frames before the call moved the clock on, so a time stamp left from the first load
  // would not match.
  EXPECT_FLOAT_EQ(again->NetworkImage->last_time, QuarnEngine::Time::time());

  // Freed from memory, the image comes back from the disk cache without a download.
  ImageLoaderManager::UnloadNetworkImage(first->NetworkImage);
  // This call frees the image although codes 1 and 2 were not given back; it does not wait for
  // references to run out, as UnloadImage does.
  EXPECT_FALSE(ImageLoaderManager::IsHaveImage(Network(url).Key()));
  auto reload = ImageLoaderManager::LoadImage(Network(url), 4);
  ASSERT_TRUE(Finish(reload));
  EXPECT_EQ(reload->error(), "");
  // The count is still 1 although the image had left memory, so the bytes came from the cache
  // file.
  EXPECT_EQ(Gets("/pic.bmp"), 1);
}

TEST_F(ImageTest, TwelveLoadsRunElevenAndAnAbortFreesOnlyASlotItTook) {
  std::vector<std::shared_ptr<ImageLoaderRequest>> requests;
  // Every load needs an address of its own, since equal addresses would join into one request and
  // take one slot. The rule is set before LoadImage so that the request already meets it.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "/slow" + std::to_string(i) + ".bmp";
    Write(serverDir + name, TinyBmp());
    server->SetRule(name, LoopbackRule::Stall(600));
    requests.push_back(ImageLoaderManager::LoadImage(Network(server->Url(name)), i));
  }
  StepFrames(3);
  // Twelve were asked for and eleven run. The stalls have to outlast the rest of the test, because
  // a slow load that ended early would lower the counts checked below.
  EXPECT_EQ(ImageLoaderRequest::CurrentDownloadCount(), 11);
  // The twelfth waits for a slot: aborting it gives back nothing.
  requests[11]->Abort();
  EXPECT_EQ(ImageLoaderRequest::CurrentDownloadCount(), 11);
  // A running one gives its slot back once, even when aborted twice.
  requests[0]->Abort();
  // If the second abort released a slot again, the count would fall to 9 and later allow more than
  // eleven loads at once.
  requests[0]->Abort();
  EXPECT_EQ(ImageLoaderRequest::CurrentDownloadCount(), 10);
  Write(serverDir + "/late.bmp", TinyBmp());
  // With ten running, this load takes the eleventh slot. Were the freed slot lost, it would wait
  // behind the stalled loads.
  auto late = ImageLoaderManager::LoadImage(Network(server->Url("/late.bmp")), 99);
  ASSERT_TRUE(Finish(late));
  EXPECT_EQ(late->error(), "");
  // Normal completion returns the slot too: 10 + 1 - 1 = 10.
  EXPECT_EQ(ImageLoaderRequest::CurrentDownloadCount(), 10);
}

TEST_F(ImageTest, AnUnreferencedImageIsFreedAtTheFirstPassThreeHundredSecondsAfterItsLoad) {
  const std::string url = server->Url("/pic.bmp");
  auto request = ImageLoaderManager::LoadImage(Network(url), 1);
  ASSERT_TRUE(Finish(request));
  // The age limit counts from this stamp, so the times below are relative to it and not to the
  // start of the test.
  const float loaded = request->NetworkImage->last_time;
  // Releasing only at 100 s separates the two possible starting points. At loaded + 365 the
  // release is roughly 265 s old, so an age counted from the release would still keep the image.
  RunUntil(100);
  ImageLoaderManager::UnloadImage(Network(url), 1);
  // Ten seconds short of the limit, the image must survive the passes run so far, even without
  // references.
  RunUntil(loaded + 290);
  EXPECT_TRUE(ImageLoaderManager::IsHaveImage(Network(url).Key()));
  // The limit of 300 s can be reached just after a pass, so removal may take until about 360 s;
  // five more seconds leave room for frame steps.
  RunUntil(loaded + 365);  // the recovery runs every 60 s of game time
  EXPECT_FALSE(ImageLoaderManager::IsHaveImage(Network(url).Key()));
  // The request still holds the image record, so the record outlives the cache entry, but its
  // texture has been released.
  EXPECT_FALSE(request->NetworkImage->texture);
}

// Every failure is reported through a finished request with an error text; LoadImage returns a
// request even for a path it refuses. Callers can therefore treat all outcomes alike.
TEST_F(ImageTest, FailuresGiveTheirTextsAndOnlyHttpAddressesOrFilesAreRead) {
  ImageModel local;
  local.type = ImageLoaderType::Local;
  local.path = localDir + "/none.bmp";
  auto missing = ImageLoaderManager::LoadImage(local, 1);
  ASSERT_TRUE(Finish(missing));
  EXPECT_EQ(missing->error(), "未发现到文件:" + local.path);

  // An empty address is answered by the loader itself here. The component behaves differently:
  // with an empty model it starts no request at all.
  auto empty = ImageLoaderManager::LoadImage(Network(""), 1);
  ASSERT_TRUE(Finish(empty));
  EXPECT_EQ(empty->error(), "path is empty!");

  // Two addresses have a scheme other than http(s) and the third is a bare file path. A network
  // model refuses all three with the same text, followed by the address.
  for (const char* bad : {"file:///etc/passwd", "ftp://127.0.0.1/pic.bmp", "/tmp/x.bmp"}) {
    auto request = ImageLoaderManager::LoadImage(Network(bad), 1);
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->error(), std::string("图片地址只能是 http(s) 地址或本地文件:") + bad);
  }
  // The local type is no way around the scheme check: a file address must fail as well. Only the
  // presence of an error is fixed, not its text.
  local.path = "file:///etc/passwd";
  auto scheme = ImageLoaderManager::LoadImage(local, 1);
  ASSERT_TRUE(Finish(scheme));
  EXPECT_NE(scheme->error(), "");

  auto notFound = ImageLoaderManager::LoadImage(Network(server->Url("/nothing.bmp")), 1);
  ASSERT_TRUE(Finish(notFound));
  // The text joins the address with the status line of the response, so an HTTP error status
  // counts as a failure even though the transfer itself completed.
  EXPECT_EQ(notFound->error(),
            "url:" + server->Url("/nothing.bmp") + " error:HTTP/1.1 404 Not Found");
  // Failed loads must leave neither a taken slot nor an image entry. Both counts are read before
  // the successful load below, which would add an image.
  EXPECT_EQ(ImageLoaderRequest::CurrentDownloadCount(), 0);
  EXPECT_EQ(ImageLoaderManager::ImageCount(), 0u);

  // A local file is read as it is.
  Write(localDir + "/here.bmp", TinyBmp());
  local.path = localDir + "/here.bmp";
  auto here = ImageLoaderManager::LoadImage(local, 1);
  ASSERT_TRUE(Finish(here));
  EXPECT_EQ(here->error(), "");
  // The record points at the user's own file, not at a copy under the cache folder.
  EXPECT_EQ(here->NetworkImage->native_path, local.path);
}

TEST_F(ImageTest, WebBuildsFindAndReadImagesThroughTheFileFacade) {
  // The platform has to change before the first File call, because it decides whether File works
  // in memory or on the disk.
  SetPlatform(QuarnEngine::RuntimePlatform::WebGLPlayer);
  const std::string bmp = TinyBmp();
  ImageModel local;
  local.type = ImageLoaderType::Local;
  local.path = localDir + "/kept.bmp";
  File::WriteAllText(local.path, bmp);  // in memory only
  auto kept = ImageLoaderManager::LoadImage(local, 1);
  ASSERT_TRUE(Finish(kept));
  EXPECT_EQ(kept->error(), "");
  // Both pointers are checked with ASSERT, since the next lines dereference them.
  ASSERT_TRUE(kept->NetworkImage && kept->NetworkImage->texture);
  EXPECT_EQ(kept->NetworkImage->texture->width(), 2);
  EXPECT_EQ(kept->NetworkImage->native_path, local.path);

  // A file on the disk alone is no file of a web build.
  local.path = localDir + "/disk.bmp";
  // The fixture's Write goes straight to the file system and bypasses File, so the facade knows
  // nothing of this path.
  Write(local.path, bmp);
  auto disk = ImageLoaderManager::LoadImage(local, 1);
  ASSERT_TRUE(Finish(disk));
  EXPECT_EQ(disk->error(), "未发现到文件:" + local.path);

  // Bytes that are no image fail as a failed read.
  local.path = localDir + "/text.bmp";
  File::WriteAllText(local.path, "no image");
  auto text = ImageLoaderManager::LoadImage(local, 1);
  ASSERT_TRUE(Finish(text));
  // rfind with position 0 tests for a prefix. The reason that follows it is left open and printed
  // if the check fails.
  EXPECT_EQ(text->error().rfind("请求url=" + local.path + "失败，错误", 0), 0u) << text->error();

  // A network image's cache file is kept in the facade too and serves the next load.
  const std::string url = server->Url("/pic.bmp");
  auto first = ImageLoaderManager::LoadImage(Network(url), 2);
  ASSERT_TRUE(Finish(first));
  EXPECT_EQ(first->error(), "");
  // This asks the facade, not the fixture's Exists, which looks at the real disk.
  EXPECT_TRUE(File::Exists(CacheFileOf(url)));
  ImageLoaderManager::UnloadNetworkImage(first->NetworkImage);
  auto again = ImageLoaderManager::LoadImage(Network(url), 2);
  ASSERT_TRUE(Finish(again));
  EXPECT_EQ(again->error(), "");
  // The second load found the facade's copy after the image was dropped from memory, so the server
  // still saw a single GET.
  EXPECT_EQ(Gets("/pic.bmp"), 1);
}

namespace {

// Puts the loader on a game object beside an Image target. Activating the object starts the load,
// so each test can attach listeners first.
class ImageLoaderComponentTest : public ImageTest {
 protected:
  Ref<ImageLoader> MakeLoader(const std::string& name, const std::string& url) {
    auto obj = CreateObject(name);
    // The object is inactive while it is put together. On an active one the component would be
    // enabled before its model and colour are set.
    obj->SetActive(false);
    obj->AddComponent<QuarnEngine::UI::Image>();
    auto loader = obj->AddComponent<ImageLoader>();
    loader->imageModel = Network(url);
    // Grey differs from the white that Clear leaves behind, so the colour checks can tell the
    // loading state from the cleared one.
    loader->loading_color = QuarnEngine::Color(0.5f, 0.5f, 0.5f, 1);
    return loader;
  }
  static Ref<QuarnEngine::UI::Image> ImageOf(const Ref<ImageLoader>& loader) {
    return loader->GetComponent<QuarnEngine::UI::Image>();
  }
};

// Writes all four events of a loader into one list, so that their order across events can be
// compared. The prefixes keep the sources apart: done: and fail: come from OnLoadCompleted,
// failure: from OnLoadFailure.
struct Recorder {
  std::vector<std::string> events;
  // The listeners capture a raw pointer to this object, so it must not move after this call and
  // must outlive the last event the loader raises.
  void Attach(ImageLoader& loader) {
    loader.OnStartLoad.AddListener(System::Action<>([this] { events.push_back("start"); }));
    loader.OnLoadCompleted.AddListener(System::Action<bool, std::string>(
        [this](bool ok, std::string text) { events.push_back((ok ? "done:" : "fail:") + text); }));
    loader.OnLoadSuccess.AddListener(System::Action<>([this] { events.push_back("success"); }));
    loader.OnLoadFailure.AddListener(System::Action<std::string>(
        [this](std::string text) { events.push_back("failure:" + text); }));
  }
};

}  // namespace

TEST_F(ImageLoaderComponentTest, ASuccessfulLoadShowsTheSpriteAndReportsInOrder) {
  auto loader = MakeLoader("a", server->Url("/pic.bmp"));
  Recorder r;
  r.Attach(*loader);
  loader->gameObject()->SetActive(true);
  // No frame has run yet: the load and the loading colour are set within the activation itself.
  EXPECT_TRUE(loader->isLoading());
  EXPECT_EQ(ImageOf(loader)->color(), loader->loading_color);
  ASSERT_TRUE(StepUntil([&] { return !loader->isLoading(); }));
  // The general completion event comes before the specific success event, and start is raised
  // once. The word after done: is the text handed to the listener.
  EXPECT_EQ(r.events, (std::vector<std::string>{"start", "done:success", "success"}));
  ASSERT_TRUE(ImageOf(loader)->sprite());
  EXPECT_EQ(ImageOf(loader)->color(), loader->load_complete_color);
  // The component lets go of its request once the load is over; the image is then reached through
  // ImageData.
  EXPECT_FALSE(loader->request_image());
}

TEST_F(ImageLoaderComponentTest, AnEmptyModelClearsTheTargetAndStartsNothing) {
  auto loader = MakeLoader("e", "");
  Recorder r;
  r.Attach(*loader);
  loader->gameObject()->SetActive(true);
  EXPECT_FALSE(loader->isLoading());
  // An empty model is no failure: neither a start nor an error event is raised.
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(ImageOf(loader)->sprite());
}

TEST_F(ImageLoaderComponentTest, DisablingOneOfTwoWaitingComponentsKeepsTheSharedLoad) {
  // The slow transfer keeps the load running long enough for both components to join it and for
  // one of them to leave.
  server->SetRule("/pic.bmp", LoopbackRule::Throttle(50));
  auto a = MakeLoader("a", server->Url("/pic.bmp"));
  auto b = MakeLoader("b", server->Url("/pic.bmp"));
  Recorder ra, rb;
  ra.Attach(*a);
  rb.Attach(*b);
  a->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(a->request_image(), b->request_image());
  // Kept in a variable, because the component may drop its own pointer when it is disabled.
  auto shared = a->request_image();
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(shared->isDone());  // b still waits
  // The leaving component is told at once that its wait was aborted, although the request it
  // shared goes on without error.
  EXPECT_EQ(ra.events.back(), "failure:request abort!");
  server->ClearRules();
  ASSERT_TRUE(StepUntil([&] { return shared->isDone(); }));
  EXPECT_EQ(shared->error(), "");
  // No frame is stepped after the request reads as done, so the remaining component must have been
  // notified by then.
  EXPECT_EQ(rb.events.back(), "success");
  // Only b is registered. A reference left for the disabled component would keep the image from
  // ever becoming free for recovery.
  EXPECT_EQ(shared->NetworkImage->references_hash_code, (std::vector<int32_t>{b->GetInstanceID()}));

  // The last waiter leaving aborts the load.
  server->SetRule("/two.bmp", LoopbackRule::Stall(600));
  Write(serverDir + "/two.bmp", TinyBmp());
  // Changing the path of an active component starts the new load inside the call, so the request
  // can be read right after it.
  b->SetPath(server->Url("/two.bmp"));
  auto second = b->request_image();
  ASSERT_TRUE(second);
  b->gameObject()->SetActive(false);
  // With no waiter left the request ends immediately, without a frame, and reports the abort as
  // its error.
  EXPECT_TRUE(second->isDone());
  EXPECT_EQ(second->error(), "request abort!");
}

TEST_F(ImageLoaderComponentTest, AModelChangeAbortsTheRunningLoadAndReleasesTheOldImage) {
  auto loader = MakeLoader("m", server->Url("/pic.bmp"));
  loader->gameObject()->SetActive(true);
  ASSERT_TRUE(StepUntil([&] { return !loader->isLoading(); }));
  auto shown = loader->ImageData();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->references_hash_code.size(), 1u);

  // Attached after the first load, so index 0 of the list belongs to the load of next.bmp.
  Recorder r;
  r.Attach(*loader);
  server->SetRule("/next.bmp", LoopbackRule::Stall(600));
  Write(serverDir + "/next.bmp", TinyBmp());
  loader->SetPath(server->Url("/next.bmp"));
  // The old reference is given back when the path changes, not when the new image arrives; the
  // next load is still stalled at this point.
  EXPECT_TRUE(shown->references_hash_code.empty());  // the old key's reference went
  auto running = loader->request_image();
  ASSERT_TRUE(running && !running->isDone());
  Write(serverDir + "/third.bmp", TinyBmp());
  loader->SetPath(server->Url("/third.bmp"));
  // The second change replaces a load that is still running: the old request is aborted within the
  // call.
  EXPECT_EQ(running->error(), "request abort!");
  // Only the first two entries and the last one are fixed, because the events of the third load
  // follow in the same list.
  EXPECT_EQ(r.events[0], "start");
  EXPECT_EQ(r.events[1], "fail:request abort!");
  ASSERT_TRUE(StepUntil([&] { return !loader->isLoading(); }));
  EXPECT_EQ(r.events.back(), "success");

  loader->Clear();
  EXPECT_FALSE(ImageOf(loader)->sprite());
  EXPECT_EQ(ImageOf(loader)->color(), QuarnEngine::Color(1, 1, 1, 1));
  EXPECT_EQ(loader->Path(), "");
}

TEST_F(ImageLoaderComponentTest, ClearLeavesTheTargetEmptyAndWhiteWithoutLoadingInBetween) {
  auto loader = MakeLoader("c", server->Url("/pic.bmp"));
  // A completion colour other than white shows that Clear sets white itself and does not reuse
  // this value.
  loader->load_complete_color = QuarnEngine::Color(0.2f, 0.4f, 0.6f, 1);
  loader->gameObject()->SetActive(true);
  ASSERT_TRUE(StepUntil([&] { return !loader->isLoading(); }));
  auto shown = loader->ImageData();
  ASSERT_TRUE(shown && ImageOf(loader)->sprite());

  Recorder r;
  r.Attach(*loader);
  loader->Clear();
  // The frames give a load that Clear might have queued the chance to start and show up in the
  // events.
  StepFrames(3);
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(loader->isLoading());
  EXPECT_FALSE(ImageOf(loader)->sprite());
  EXPECT_EQ(ImageOf(loader)->color(), QuarnEngine::Color(1, 1, 1, 1));
  EXPECT_EQ(loader->Path(), "");
  EXPECT_EQ(loader->AssetName(), "");
  EXPECT_FALSE(loader->ImageData());
  // Clear also gives the reference back, so the image can be recovered later although this test
  // still holds the record.
  EXPECT_TRUE(shown->references_hash_code.empty());

  // A load still running is left; it cannot fill the cleared target later.
  server->SetRule("/slow.bmp", LoopbackRule::Stall(600));
  Write(serverDir + "/slow.bmp", TinyBmp());
  loader->SetPath(server->Url("/slow.bmp"));
  auto running = loader->request_image();
  ASSERT_TRUE(running && !running->isDone());
  // Removes the start event of the slow load, so the next comparison sees just what Clear raises.
  r.events.clear();
  loader->Clear();
  EXPECT_EQ(running->error(), "request abort!");
  // Clearing during a load reports the abort through both events and raises no new start.
  EXPECT_EQ(r.events, (std::vector<std::string>{"fail:request abort!", "failure:request abort!"}));
  EXPECT_FALSE(loader->isLoading());
  EXPECT_EQ(ImageOf(loader)->color(), QuarnEngine::Color(1, 1, 1, 1));
}

TEST_F(ImageLoaderComponentTest, AMissingTargetIsLoggedWithTheObjectName) {
  auto obj = CreateObject("bare");
  obj->SetActive(false);
  auto loader = obj->AddComponent<ImageLoader>();
  // The object has neither an Image nor a RawImage, so looking up the target must fail at
  // activation. The log names the object so that it can be found in a scene.
  loader->targetComponentType = TargetComponentType::RawImage;
  loader->imageModel = Network(server->Url("/pic.bmp"));
  obj->SetActive(true);
  ExpectLog("未在游戏物体:bare 身上查到组件:RawImage 请确认组件是否存在!");
  // Without a target the colour getter falls back to white instead of failing.
  EXPECT_EQ(loader->color(), QuarnEngine::Color(1, 1, 1, 1));

  // This kind finds its component by type name and writes to the named field, so a misspelt name
  // shows up only at run time.
  loader->targetComponentType = TargetComponentType::Other;
  loader->target_component_full_name = "No.Such.Type";
  loader->target_component_fields_name = "sprite";
  // Clears what the activation logged, so the next expectation has to be met by Refresh.
  ClearLogs();
  loader->Refresh();
  ExpectLog("查询类型失败:No.Such.Type 请检查名称是否填写正确!");
  // A failed lookup leaves an entry in the type cache as well, stored under the name that was
  // asked for.
  EXPECT_TRUE(OtherComponentAdapter::typeCaches().count("No.Such.Type"));
}

namespace {

class BundleImageTest : public KilnABManager::Testing::BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    // The project has to be packed before a test asks for one of its assets.
    Pack("Main");
  }
  static ImageModel Asset(const std::string& name, ImageLoadType load) {
    ImageModel m;
    m.type = ImageLoaderType::AssetBundle;
    m.projectName = "Main";
    m.assetName = name;
    m.load_type = load;
    m.Initialize();
    return m;
  }
};

}  // namespace

TEST_F(BundleImageTest, BundleTexturesLoadBothWaysAndMissingOnesFail) {
  // Both modes use the key Main/Checker. The unload at the end of each round is therefore needed,
  // or the second round would be answered from memory and not exercise the asynchronous path.
  for (ImageLoadType load : {ImageLoadType::Sync, ImageLoadType::ASync}) {
    auto request = ImageLoaderManager::LoadImage(Asset("Checker", load), 7);
    // Bundle loads use no server, so plain frames are enough; the limit of 30 turns a hanging load
    // into a failed check.
    for (int i = 0; i < 30 && !request->isDone(); ++i) StepFrame();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "");
    ASSERT_TRUE(request->NetworkImage);
    EXPECT_TRUE(request->NetworkImage->texture);
    // A texture from a bundle has no file of its own, so the path stays empty.
    EXPECT_EQ(request->NetworkImage->native_path, "");
    EXPECT_EQ(request->NetworkImage->references_hash_code, (std::vector<int32_t>{7}));
    ImageLoaderManager::UnloadNetworkImage(request->NetworkImage);
    EXPECT_FALSE(ImageLoaderManager::IsHaveImage("Main/Checker"));
  }
  auto missing = ImageLoaderManager::LoadImage(Asset("Nope", ImageLoadType::ASync), 7);
  for (int i = 0; i < 30 && !missing->isDone(); ++i) StepFrame();
  // The text names both project and asset, and a request still unfinished after 30 frames would
  // fail this comparison too.
  EXPECT_EQ(missing->error(), "资源加载失败!projectName:Main assetName:Nope");
}

TEST_F(BundleImageTest, ARawImageShowsABundleTexture) {
  auto obj = CreateObject("raw");
  obj->SetActive(false);
  auto raw = obj->AddComponent<QuarnEngine::UI::RawImage>();
  auto loader = obj->AddComponent<ImageLoader>();
  loader->targetComponentType = TargetComponentType::RawImage;
  loader->imageModel = Asset("Checker", ImageLoadType::Sync);
  obj->SetActive(true);
  // The loop ends early when the load is done; five frames are an upper bound, not an expected
  // duration.
  for (int i = 0; i < 5 && loader->isLoading(); ++i) StepFrame();
  EXPECT_FALSE(loader->isLoading());
  // A RawImage target receives the texture itself, where an Image target receives a sprite.
  EXPECT_TRUE(raw->texture());
}
