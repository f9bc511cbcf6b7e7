// The play screen's system menu on the virtual clock: each panel built under its menu item,
// the settings its orders change and the button that shows the current one, the panels
// without sound or in a replay, the confirmations answered Yes and No, and the input of the
// menu's and the confirmations' states.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/system_config.h"
#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "game/screens/play_screen.h"
#include "game/scenario/script_stage_node.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"
#include "graphics/image_cache.h"
#include "platform/win_types.h"
#include "scene/image_node.h"
#include "script/runtime/button_node.h"
#include "sound/sound_probe.h"
#include "tests/support/game_screen_fixture.h"
#include "tests/support/png_writer.h"
#include "tests/support/recorded_message_boxes.h"
#include "text/text_node.h"
#include "tools/demo_menu_pictures/demo_menu_pictures.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// A menu with the nodes the screen addresses; every picture is the same plain square.
const char kPanelsMenu[] =
    "#base_path \"..\"\r\n"
    "page Main {\r\n"
    "  CreateNode(\"Menu\", 0, 0, 0);\r\n"
    "  CreateColor(\"WaitIcon\", 0, 0, 0, 8, 8, white);\r\n"
    "}\r\n"
    "page ToMenu {\r\n"
    "  CreateNode(\"Config\", 50, 0, 0);\r\n"
    "  CreateStandardButton(\"Config/Item1\", 1, 10, 486, \"\", \"mn/p.png\", \"mn/p.png\", \"mn/p.png\", \"mn/p.png\","
    " \"\", \"Menu_BGM\");\r\n"
    "}\r\n"
    "page EndMenu { Delete(\"Config\"); Delete(\"Sub\"); }\r\n"
    "class Config_Balloon { method Main { CreateColor(\"Frame\", -2, -155, -367, 248, 328, white); } }\r\n"
    "page ShowCaution {\r\n"
    "  CreateNode(\"Caution\", 300, 220, 230);\r\n"
    "  CreateStandardButton(\"Caution/Yes\", 1, 60, 96, \"\", \"mn/p.png\", \"mn/p.png\", \"mn/p.png\", \"mn/p.png\","
    " \"\", \"Yes\");\r\n"
    "  CreateStandardButton(\"Caution/No\", 1, 200, 96, \"\", \"mn/p.png\", \"mn/p.png\", \"mn/p.png\", \"mn/p.png\","
    " \"\", \"No\");\r\n"
    "}\r\n"
    "page Begin_EndGame { call ShowCaution; }\r\n"
    "page Begin_GoTitle { call ShowCaution; }\r\n"
    "page Begin_ClipLoad { call ShowCaution; }\r\n"
    "page End_EndGame { Delete(\"Caution\"); }\r\n"
    "page End_GoTitle { Delete(\"Caution\"); }\r\n"
    "page End_ClipLoad { Delete(\"Caution\"); }\r\n";

// Builds a 40 by 40 picture with three bytes a pixel, so a row is 120 bytes of 0x80. The tests
// tell pictures apart by path, so one look is enough for them all.
test::Bytes Square() {
  test::PngFixture png;
  png.width = png.height = 40;
  png.rows.assign(40, test::Bytes(3 * 40, 0x80));
  return test::WritePngFixture(png);
}

// The tests send the menu's events to a play screen and then look at its state, its node tree and
// the settings. The system settings and the sound switch outlive a test, so SetUp keeps their
// values and TearDown puts them back.
class PlayScreenPanelsTest : public test::GameScreenFixture {
 protected:
  void SetUp() override {
    m_config = GetSystemConfig().GetValues();
    m_sound = SoundEnabled;
    // The volume panels build their buttons only while sound is enabled, so the switch is forced
    // on and does not depend on the machine.
    SoundEnabled = true;
    const test::Bytes square = Square();
    // The size less one leaves out the literal's closing zero byte, which would otherwise become
    // part of the script.
    std::vector<CPackInputFile> files = {{"Menu.txt", test::Bytes(kPanelsMenu, kPanelsMenu + sizeof kPanelsMenu - 1)}, {"p.png", square}};
    // Each picture name the demo menu uses gets the same square, so the screen finds its panel
    // backs and buttons under their usual paths.
    for (const std::string& name : DemoMenuPictureNames()) files.push_back({name, square});
    m_folder.WriteFile("mn.dat", BuildPackArchive(kPackFormatV5, "mn.dat", files));
    // The rows give a label, its picture and its comment. The quick-load tests use "prologue" for
    // a comment without a picture, "evening" for one with a picture, and a label absent from here
    // for neither.
    WriteArchive("System", {{"Save.def", "\"prologue\", \"\", \"Dusk, <B> & more\"\r\n\"evening\", \"mn/p.png\", \"x\"\r\n"}});
    WriteArchive("sc", {{"s.txt", "page Main { WaitKey(); }\n"}});
    // Comes after the last archive is written and before the first screen opens one, so that an
    // index kept from an earlier archive of the same name is not used.
    ClearPackIndexCaches();
    m_stack.Start(std::make_unique<CGameScreen>(CFilePath()));
  }
  void TearDown() override {
    // TearDown runs after a failed assertion too, so the settings come back even when a test stops
    // halfway.
    GetSystemConfig().SetValues(m_config);
    SoundEnabled = m_sound;
    test::GameScreenFixture::TearDown();
    // The pictures here stand in for the demo's of the same names: later runs must not find them.
    GetImageCache().PurgeUnused();
  }

  // The replay flag is set before the push, because pushing starts the screen. The returned
  // reference is good until the screen is closed.
  CPlayScreen& Begin(bool replay = false) {
    auto screen = std::make_unique<CPlayScreen>(CFilePath("sc/s.txt"));
    screen->SetReplay(replay);
    m_play = screen.get();
    m_stack.Push(std::move(screen));
    return *m_play;
  }
  // An event as the menu's buttons send it, and the frames that let its state change finish.
  void Send(const std::string& name) {
    m_play->SendEvent(name);
    Frames(2, 17);
  }
  // Expects the play state, since it opens the menu first. With the menu already open, tests send
  // the item alone. A failed assertion here leaves this helper but not the test that called it.
  void OpenPanel(const std::string& item) {
    Send("Menu");
    ASSERT_EQ(m_play->GetState(), kPlayStateSystemMenu);
    Send(item);
  }
  // The script's own names lie under the menu stage, so its "Caution/Yes" is found at
  // "Menu/Caution/Yes". A path that leads nowhere gives null, which the tests use to check that
  // something was deleted.
  CNodeBase* Node(const std::string& path) { return m_play->GetRoot().FindDescendant(path); }
  // The cast also gives null for a node of another kind, so a check against null proves that the
  // node is a button.
  CButtonNode* Button(const std::string& name) { return dynamic_cast<CButtonNode*>(Node("Menu/Sub/N/" + name)); }
  // Without a panel or a picture the result is an empty string, so a comparison with a path fails
  // instead of following a null pointer.
  std::string BackPicture() {
    auto* back = dynamic_cast<CImageNode*>(Node("Menu/Sub/N/Back"));
    return back ? back->GetPath().GetRawPath() : "";
  }
  // The names of the panel's buttons shown pressed.
  std::vector<std::string> Pressed(const std::vector<std::string>& names) {
    std::vector<std::string> pressed;
    for (const std::string& name : names) {
      // Names without a button in the open panel are passed over, so one long list can serve
      // several panels. The result keeps the order of the names asked for.
      if (Button(name) && Button(name)->IsPressLocked()) pressed.push_back(name);
    }
    return pressed;
  }
  // Writes a record that has a label and no thumbnail into the quick-save slot, replacing the one
  // there.
  void SaveQuickSave(const std::string& label) {
    CPlayData saved;
    saved.SetLabel(label);
    ASSERT_TRUE(saved.Save(CFilePath("UserData/Play0001.dat")));
  }
  // Switches the questions before ending the game, going to the title and quick loading together,
  // and keeps the other settings.
  void SetCautions(bool on) {
    GameConfigData data;
    GameConfig().CopyTo(data);
    data.IsCautionEndGame = data.IsCautionGoTitle = data.IsCautionQuickLoad = on;
    GameConfig().Apply(data);
  }

  SystemConfigValues m_config{};
  bool m_sound = false;
  CPlayScreen* m_play = nullptr;
};

// A button's place in the list times 20 is its volume: SE_Off is 0, SE_1 is 20 and SE_5 is 100.
const std::vector<std::string> kSEButtons = {"SE_Off", "SE_1", "SE_2", "SE_3", "SE_4", "SE_5"};
const std::vector<std::string> kBGMButtons = {"BGM_Off", "BGM_1", "BGM_2", "BGM_3", "BGM_4", "BGM_5"};

TEST_F(PlayScreenPanelsTest, EachMenuItemBuildsItsPanelUnderIt) {
  struct Case {
    const char* item;
    int state;
    double x;
    const char* back;
    std::vector<std::string> buttons;
  };
  // The panels stand 100 apart, from x 175 for the exit panel to 675 for saving and loading, on
  // the same height.
  const Case cases[] = {
      {"Menu_Exit", kPlayStateExitPanel, 175, "mn/exit_back.png", {"Title", "Exit"}},
      {"Menu_SE", kPlayStateSEPanel, 275, "mn/se_back.png", kSEButtons},
      {"Menu_BGM", kPlayStateBGMPanel, 375, "mn/bgm_back.png", kBGMButtons},
      {"Menu_Quality", kPlayStateEffectPanel, 475, "mn/graphic_back.png", {"On", "Off"}},
      {"Menu_Screen", kPlayStateScreenPanel, 575, "mn/screen_back.png", {"Full16", "Full24", "Full32", "Win"}},
      {"Menu_SaveLoad", kPlayStateSaveLoadPanel, 675, "mn/saveload_back.png", {"Save", "Load", "Clip"}},
  };
  // Set up before the screen starts, so a message box shown at any point of the run would be
  // recorded for the check at the end.
  CRecordedMessageBoxes boxes;
  CPlayScreen& play = Begin();
  // The menu is opened once. From the second case on, each item is sent while the panel before it
  // is still open, so the change from panel to panel is tested too.
  Send("Menu");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Send(c.item);
    EXPECT_EQ(play.GetState(), c.state);
    EXPECT_EQ(play.GetOpenPanel(), c.state);
    ASSERT_NE(Node("Menu/Sub"), nullptr);
    EXPECT_DOUBLE_EQ(Node("Menu/Sub")->GetPosition().x, c.x);
    EXPECT_DOUBLE_EQ(Node("Menu/Sub")->GetPosition().y, 480);
    EXPECT_NE(Node("Menu/Sub/Frame"), nullptr) << "the menu script's balloon class made its frame";
    EXPECT_EQ(BackPicture(), c.back);
    for (const std::string& name : c.buttons) EXPECT_NE(Button(name), nullptr) << name;
    // The extra child is the back picture: the exit panel has Title, Exit and Back, which makes 3.
    // Buttons left over from the previous panel would raise the count.
    EXPECT_EQ(Node("Menu/Sub/N")->GetChildren().size(), c.buttons.size() + 1) << "one panel at a time";
    EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), 0.0) << "the story stands still";
  }
  EXPECT_TRUE(boxes.GetBoxes().empty());
  Send("EndMenu");
  EXPECT_EQ(play.GetState(), kPlayStatePlay);
  EXPECT_EQ(play.GetOpenPanel(), 0);
  EXPECT_EQ(Node("Menu/Sub"), nullptr);
}

TEST_F(PlayScreenPanelsTest, EachOrderChangesItsSettingAndShowsItPressed) {
  struct Case {
    const char* item;
    const char* order;
    std::vector<std::string> pressed;
  };
  const Case cases[] = {
      {"Menu_SE", "SE_3", {"SE_3"}},     {"Menu_SE", "SE_Off", {"SE_Off"}},  {"Menu_SE", "SE_5", {"SE_5"}},
      {"Menu_BGM", "BGM_1", {"BGM_1"}},  {"Menu_BGM", "BGM_Off", {"BGM_Off"}},
      {"Menu_Quality", "SetGE_Off", {"Off"}}, {"Menu_Quality", "SetGE_On", {"On"}},
      {"Menu_Screen", "SetScreen_Window", {"Win"}},
  };
  CPlayScreen& play = Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    SystemConfigValues quiet = GetSystemConfig().GetValues();
    // A starting point that no order leads to. The sounds are off, and the volume 50 lies between
    // the steps 40 and 60, so a result can't be left over from the case before.
    quiet.IsPlaySE = quiet.IsPlayBGM = quiet.IsPlaySystem = false;
    quiet.SEVolume = quiet.BGMVolume = quiet.SystemVolume = 50;
    // Differs from the 2 that the window order must set.
    quiet.ScreenKind = 1;
    GetSystemConfig().SetValues(quiet);
    OpenPanel(c.item);
    Send(c.order);
    const CSystemConfig& config = GetSystemConfig();
    const std::string order = c.order;
    if (order.rfind("SE_", 0) == 0) {
      // The last character gives the step, so "SE_3" means 3 * 20 = 60. "SE_Off" has no digit and
      // is picked out first.
      const int volume = order == "SE_Off" ? 0 : 20 * (order.back() - '0');
      EXPECT_EQ(config.GetSEVolume(), volume);
      EXPECT_EQ(config.GetSystemVolume(), volume) << "the system sounds follow the effects";
      EXPECT_TRUE(config.IsPlaySE() && config.IsPlaySystem()) << "off is volume 0, still playing";
      EXPECT_EQ(config.GetBGMVolume(), 50);
    } else if (order.rfind("BGM_", 0) == 0) {
      EXPECT_EQ(config.GetBGMVolume(), order == "BGM_Off" ? 0 : 20 * (order.back() - '0'));
      EXPECT_TRUE(config.IsPlayBGM());
      // Still off from the starting point, which shows that a music order leaves the effects
      // alone.
      EXPECT_FALSE(config.IsPlaySE());
      EXPECT_EQ(config.GetSEVolume(), 50);
    } else if (order.rfind("SetGE_", 0) == 0) {
      EXPECT_EQ(GameConfig().IsUseEffect(), order == "SetGE_On");
    } else {
      EXPECT_EQ(config.GetScreenKind(), 2);
    }
    // The list names the buttons of four panels. Those not in the open panel are skipped, so the
    // result must be exactly the one button that the order stands for.
    EXPECT_EQ(Pressed({"SE_Off", "SE_1", "SE_2", "SE_3", "SE_4", "SE_5", "BGM_Off", "BGM_1", "BGM_2", "BGM_3", "BGM_4",
                       "BGM_5", "On", "Off", "Win", "Full16", "Full24", "Full32"}),
              c.pressed);
    // Back to the play state, from which OpenPanel starts in the next case.
    Send("EndMenu");
    ASSERT_EQ(play.GetState(), kPlayStatePlay);
  }
}

TEST_F(PlayScreenPanelsTest, AVolumeBetweenTheStepsShowsNoButtonAndAChangeElsewhereShowsAtOnce) {
  // 50 is no multiple of 20, so it matches none of the six buttons.
  GetSystemConfig().SetSEVolume(50);
  CPlayScreen& play = Begin();
  OpenPanel("Menu_SE");
  EXPECT_TRUE(Pressed(kSEButtons).empty());
  GetSystemConfig().SetSEVolume(80);
  // The setting is changed outside the panel and then announced. The screen brings its buttons up
  // to date but returns 0, so the message goes on to other receivers. 80 is 4 * 20, hence SE_4.
  EXPECT_EQ(m_stack.OnMessage(nullptr, WM_ENGINE_CONFIG_CHANGED, kConfigSEVolume, 80), 0) << "left to others";
  EXPECT_EQ(Pressed(kSEButtons), std::vector<std::string>{"SE_4"});
  EXPECT_EQ(play.GetState(), kPlayStateSEPanel);
  // Orders of another panel do nothing here.
  Send("BGM_2");
  // The order would have set 2 * 20 = 40 if the effects panel had taken it.
  EXPECT_NE(GetSystemConfig().GetBGMVolume(), 40);
}

TEST_F(PlayScreenPanelsTest, WithoutSoundTheVolumePanelsSayISoAndIgnoreOrders) {
  // Switched off before the panel is opened, since the panel picks its picture and its buttons
  // when it is built.
  SoundEnabled = false;
  GetSystemConfig().SetBGMVolume(60);
  CPlayScreen& play = Begin();
  OpenPanel("Menu_SE");
  EXPECT_EQ(BackPicture(), "mn/se_cannotuse.png");
  Send("Menu_BGM");
  EXPECT_EQ(BackPicture(), "mn/bgm_cannotuse.png");
  // The one child is the back picture with the notice.
  EXPECT_EQ(Node("Menu/Sub/N")->GetChildren().size(), 1u) << "no buttons";
  // No button exists to send this order, so it is sent directly to show that the screen itself
  // turns it down.
  play.SendEvent("BGM_1");
  EXPECT_EQ(GetSystemConfig().GetBGMVolume(), 60);
}

TEST_F(PlayScreenPanelsTest, FullScreenKindsTheDisplayLacksAreDisabledAndNotSet) {
  GetSystemConfig().SetScreenKindNow(2);
  Begin();
  OpenPanel("Menu_Screen");
  // The headless display offers no full-screen mode.
  for (const char* name : {"Full16", "Full24", "Full32"}) EXPECT_FALSE(Button(name)->IsEnabled()) << name;
  EXPECT_TRUE(Button("Win")->IsEnabled());
  // A disabled button can't send this, but the order may still arrive. The screen must check the
  // display again and keep the window, kind 2.
  Send("SetScreen_Full24");
  EXPECT_EQ(GetSystemConfig().GetScreenKind(), 2);
  EXPECT_EQ(Pressed({"Full16", "Full24", "Full32", "Win"}), std::vector<std::string>{"Win"});
}

TEST_F(PlayScreenPanelsTest, TheQuickLoadButtonNeedsAQuickSaveAndAReplayHasNoSaveOrLoad) {
  Begin();
  OpenPanel("Menu_SaveLoad");
  EXPECT_FALSE(Button("Clip")->IsEnabled()) << "no UserData/Play0001.dat";
  EXPECT_TRUE(Button("Save")->IsEnabled());
  SaveQuickSave("prologue");
  // Going to another panel and back builds this one again, now with the file in place, and the
  // button opens.
  Send("Menu_Exit");
  Send("Menu_SaveLoad");
  EXPECT_TRUE(Button("Clip")->IsEnabled());
  Send("EndMenu");

  m_stack.Pop("");
  // The first screen was popped before, so this replay starts from the same stack as the first
  // run. Its save panel holds the back picture alone, while the exit panel keeps both buttons over
  // another back.
  Begin(true);
  OpenPanel("Menu_SaveLoad");
  EXPECT_EQ(BackPicture(), "mn/saveload_cannotuse2.png");
  EXPECT_EQ(Node("Menu/Sub/N")->GetChildren().size(), 1u);
  Send("Menu_Exit");
  EXPECT_EQ(BackPicture(), "mn/exit_back2.png");
  EXPECT_NE(Button("Title"), nullptr);
  EXPECT_NE(Button("Exit"), nullptr);
}

TEST_F(PlayScreenPanelsTest, EndingTheGameFromTheExitPanelAsksFirstWhenTheSettingsSaySo) {
  SetCautions(true);
  CPlayScreen& play = Begin();
  OpenPanel("Menu_Exit");
  // Kept for comparing addresses after the No: the same address shows that the panel was not
  // replaced.
  CNodeBase* panel = Node("Menu/Sub/N");
  Send("ExitGame");
  EXPECT_EQ(play.GetState(), kPlayStateCautionEndGame);
  // The number is the button's place in its panel, counted from 0: Title is 0 and Exit is 1.
  EXPECT_EQ(play.GetRememberedButton(), 1);
  ASSERT_NE(Node("Menu/Caution/No"), nullptr);
  // The button that raised the question stays pressed while the question is open and is let go by
  // the No.
  EXPECT_TRUE(Button("Exit")->IsPressLocked());
  // No: back to the panel, which stays as it was.
  Send("No");
  EXPECT_EQ(play.GetState(), kPlayStateExitPanel);
  EXPECT_EQ(Node("Menu/Caution"), nullptr);
  EXPECT_EQ(Node("Menu/Sub/N"), panel) << "not built again";
  EXPECT_FALSE(Button("Exit")->IsPressLocked());
  Send("ExitGame");
  Send("Yes");
  EXPECT_EQ(play.GetState(), kPlayStateEndGame);

  m_stack.Pop("");
  // The second run differs only in this setting, and the same order then reaches the end state
  // without a question between.
  SetCautions(false);
  CPlayScreen& second = Begin();
  OpenPanel("Menu_Exit");
  Send("ExitGame");
  EXPECT_EQ(second.GetState(), kPlayStateEndGame) << "without the question";
}

TEST_F(PlayScreenPanelsTest, GoingToTheTitleFromTheExitPanelAnsweredYesClosesTheScreen) {
  SetCautions(true);
  CPlayScreen& play = Begin();
  OpenPanel("Menu_Exit");
  Send("GoTitle");
  EXPECT_EQ(play.GetState(), kPlayStateCautionTitle);
  EXPECT_EQ(play.GetRememberedButton(), 0);
  // Cancel answers the question as No does and leads back to the panel.
  Send("Cancel");
  EXPECT_EQ(play.GetState(), kPlayStateExitPanel);
  Send("GoTitle");
  Send("Yes");
  // The screen is closed at this point, so neither play nor m_play may be used after it.
  EXPECT_EQ(Top<CPlayScreen>(), nullptr);
}

TEST_F(PlayScreenPanelsTest, TheQuickLoadQuestionShowsTheSavesCommentAsMarkupAndItsDate) {
  SetCautions(true);
  SaveQuickSave("prologue");
  CPlayScreen& play = Begin();
  OpenPanel("Menu_SaveLoad");
  Send("ClipLoad");
  EXPECT_EQ(play.GetState(), kPlayStateCautionQuickLoad);
  // Save is 0, Load is 1 and Clip is 2.
  EXPECT_EQ(play.GetRememberedButton(), 2);
  auto* comment = dynamic_cast<CTextNode*>(Node("Menu/Caution/Comment"));
  ASSERT_NE(comment, nullptr);
  // The comment is the game's markup after the panel's font, as on the load screen, in a node
  // whose lines run as long as their text.
  EXPECT_EQ(comment->GetText(), "<FONT face='G' color='RGB(23,30,138)'><B>Dusk, <B> & more");
  auto* date = dynamic_cast<CTextNode*>(Node("Menu/Caution/Date"));
  ASSERT_NE(date, nullptr);
  // The date depends on when the test runs, so only its separator is checked.
  EXPECT_NE(date->GetText().find("/"), std::string::npos);
  for (const CTextNode* text : {comment, date}) {
    EXPECT_FALSE(text->IsFixedWidth());
    EXPECT_EQ(text->GetAntiAliasMode(), 3);
  }
  // The saved record carries no thumbnail, and the label's row names no picture to take its place.
  EXPECT_EQ(Node("Menu/Caution/Thumb"), nullptr) << "no thumbnail and no picture for the label";
  Send("No");
  EXPECT_EQ(play.GetState(), kPlayStateSaveLoadPanel);
  EXPECT_EQ(Node("Menu/Caution"), nullptr);

  // A label with a picture shows it, half size, in place of the thumbnail.
  SaveQuickSave("evening");
  // The No led back to the save panel, so the order can be sent again at once. The question reads
  // the slot anew and finds the other label.
  Send("ClipLoad");
  auto* thumb = dynamic_cast<CImageNode*>(Node("Menu/Caution/Thumb"));
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->GetPath().GetRawPath(), "mn/p.png");
  EXPECT_DOUBLE_EQ(thumb->GetScale().x, 0.5);
  Send("Yes");
  // Only addresses are compared here, because the play screen has been closed by the load.
  EXPECT_NE(m_stack.GetTop(), static_cast<CScreenBase*>(&play)) << "the quick load closed the play screen";
}

TEST_F(PlayScreenPanelsTest, AQuickSaveWhoseLabelHasNoCommentAddsNothingToTheQuestion) {
  SetCautions(true);
  // This label has no row in Save.def. The script still makes the Yes and No buttons, but the
  // screen has no comment to add and leaves out the date as well.
  SaveQuickSave("unknown");
  CPlayScreen& play = Begin();
  OpenPanel("Menu_SaveLoad");
  Send("ClipLoad");
  EXPECT_EQ(play.GetState(), kPlayStateCautionQuickLoad);
  EXPECT_NE(Node("Menu/Caution/Yes"), nullptr);
  EXPECT_EQ(Node("Menu/Caution/Comment"), nullptr);
  EXPECT_EQ(Node("Menu/Caution/Date"), nullptr);
}

TEST_F(PlayScreenPanelsTest, InTheMenuAnyMappedInputClosesItAndInAQuestionAnswersNo) {
  // Any function other than 0 makes the button count as mapped, and 0 takes the function away from
  // the wheel. The wheel away from the player has a function by default, so it must be cleared
  // here.
  KeyMap()[CKeyMap::kSlotRightButton] = 3;
  KeyMap()[CKeyMap::kSlotWheelAway] = 0;
  SetCautions(true);
  CPlayScreen& play = Begin();
  OpenPanel("Menu_Exit");
  EXPECT_EQ(m_stack.OnMessage(nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0), 0) << "an unmapped wheel";
  EXPECT_EQ(m_stack.OnMessage(nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(60) << 16, 0), 0) << "less than a step";
  EXPECT_EQ(play.GetState(), kPlayStateExitPanel);
  Send("ExitGame");
  ASSERT_EQ(play.GetState(), kPlayStateCautionEndGame);
  // The point lies far from the question's buttons, so the answer comes from the button being
  // mapped and not from where it was clicked.
  EXPECT_EQ(m_stack.OnMessage(nullptr, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5)), 1);
  // The click pushes the No button, whose event needs these frames to change the state.
  Frames(2, 17);
  EXPECT_EQ(play.GetState(), kPlayStateExitPanel) << "the No button was pushed";
  // The same click now meets the panel instead of the question, and so closes the whole menu.
  EXPECT_EQ(m_stack.OnMessage(nullptr, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5)), 1);
  Frames(2, 17);
  EXPECT_EQ(play.GetState(), kPlayStatePlay) << "the menu closed";
}

}  // namespace
}  // namespace kvq
