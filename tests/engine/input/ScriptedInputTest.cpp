/*
 * Checks a script of timed input, written as one JSON object per line, from parsing to its effect
 * on the game's input. Parsing either yields a script or leaves it empty and fills an error text
 * that starts with the source and line number. For playback the script is added to the world ahead
 * of Input; due entries become pointer and key events, while an entry such as a click goes to a
 * handler. The fixture notes the frame in which each effect appears, so timing and order are
 * compared as plain strings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace parapet {
namespace {

TEST(ScriptedInputParse, AcceptsEveryKindOfLine) {
    std::string error;
    auto script = ScriptedInput::Parse(
        "# a comment\n"
        "{\"at\": 0.5, \"pointer\": \"down\", \"x\": 0.5, \"y\": 0.5}\r\n"
        "\n"
        "{\"frame\": 3, \"pointer\": \"up\"}\n"
        "{\"at\": 1.0, \"key\": \"D\", \"action\": \"press\"}\n"
        "{\"at\": 1.2, \"click\": \"Start_Btn\"}\n"
        "{\"at\": 2.0, \"aim\": \"Soldier_3/Head\"}\n"
        "{\"at\": 3.0, \"dump\": \"GameManager\"}\n"
        "{\"at\": 4.0, \"focus\": \"lost\"}\n"
        "{\"at\": 9.0, \"quit\": true}\n",
        error);
    ASSERT_TRUE(script) << error;
    // Ten lines give eight entries: the comment and the blank line are skipped, and the line
    // ending in \r\n parses like the others.
    EXPECT_EQ(script->Remaining(), 8u);
}

TEST(ScriptedInputParse, BadLinesNameTheirLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"at\": 0, \"quit\": true}\nnot json\n", "script:2: not valid JSON"},
        {"{\"pointer\": \"down\", \"x\": 0, \"y\": 0}", "script:1: needs exactly one of \"at\""},
        {"{\"at\": 1, \"frame\": 2, \"quit\": true}", "script:1: needs exactly one of"},
        {"{\"at\": -1, \"quit\": true}", "script:1: \"at\" must be a number"},
        {"{\"frame\": 1.5, \"quit\": true}", "script:1: \"frame\" must be a whole number"},
        {"\n\n{\"at\": 1, \"key\": \"d\", \"action\": \"press\"}", "script:3: unknown key \"d\""},
        {"{\"at\": 1, \"key\": \"D\", \"action\": \"hold\"}", "script:1: \"action\" must be"},
        {"{\"at\": 1, \"pointer\": \"drag\", \"x\": 0, \"y\": 0}", "script:1: \"pointer\" must be"},
        {"{\"at\": 1, \"pointer\": \"down\", \"x\": 1.5, \"y\": 0}", "script:1: \"x\" and \"y\" must be"},
        {"{\"at\": 1, \"pointer\": \"move\"}", "script:1: \"x\" and \"y\" must be"},
        {"{\"at\": 1, \"click\": \"A\", \"key\": \"D\", \"action\": \"tap\"}", "script:1: has both"},
        {"{\"at\": 1}", "script:1: has no action"},
        {"{\"at\": 1, \"focus\": \"away\"}", "script:1: \"focus\" must be"},
        {"{\"at\": 1, \"click\": 5}", "script:1: \"click\" must name an object"},
        {"[1, 2]", "script:1: a line must be a JSON object"},
        {"{\"at\": 1, \"pad\": \"shake\"}", "script:1: \"pad\" must be"},
        {"{\"at\": 1, \"pad\": \"button\", \"button\": \"z\", \"action\": \"tap\"}", "script:1: a pad \"button\" line"},
        {"{\"at\": 1, \"pad\": \"axis\", \"axis\": \"rightx\", \"value\": 2}", "script:1: a pad \"axis\" line"},
        {"{\"at\": 1, \"pad\": \"aim\", \"target\": \"Soldier_0\"}", "script:1: a pad \"aim\" line"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(text, error)) << text;
        // rfind with position 0 can only match at the very start, which makes this a "starts with"
        // test; the rest of the message is free to change.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(ScriptedInputParse, LoadNamesTheFile) {
    auto path = std::filesystem::temp_directory_path() / "parapet_scripted_input_test.jsonl";
    {
        // The inner scope closes the stream, and so flushes the text to disk, before Load reads
        // it.
        std::ofstream out(path);
        out << "{\"at\": 0, \"quit\": true}\n{\"at\": 1, \"key\": \"Q\"}\n";
    }
    std::string error;
    EXPECT_FALSE(ScriptedInput::Load(path.string(), error));
    EXPECT_EQ(error, path.string() + ":2: \"action\" must be \"press\", \"release\" or \"tap\"");
    std::filesystem::remove(path);

    // The file is gone by now, so this covers the path where nothing can be read; that error must
    // name the path too.
    EXPECT_FALSE(ScriptedInput::Load(path.string(), error));
    EXPECT_NE(error.find(path.string()), std::string::npos);
}

class ScriptedRun : public ::testing::Test {
protected:
    /// Builds the world with the script ahead of Input and records, per frame, what the game saw.
    void Run(const std::string& text, int frames) {
        std::string error;
        auto script = ScriptedInput::Parse(text, error);
        ASSERT_TRUE(script) << error;
        // Receives the parsed entry itself. Dumping it together with the frame counter shows both
        // what was handed over and when.
        script->SetHandler([this](const nlohmann::json& e) {
            handled.push_back(e.dump() + "@" + std::to_string(world.clock.frameCount));
        });
        // The script goes in before Input so that events it injects are picked up in the same
        // frame; in the opposite order they would show up a frame late.
        world.AddSystem(std::move(script));
        auto in = std::make_unique<Input>();
        input = in.get();
        world.AddSystem(std::move(in));
        for (int i = 1; i <= frames; ++i) {
            world.Frame(1.0 / 60.0);
            if (input->GetMouseButtonDown(0)) seen.push_back("down@" + std::to_string(i));
            if (input->GetMouseButtonUp(0)) seen.push_back("up@" + std::to_string(i));
            // Keys are polled in this fixed order, down before up, so the order of entries within
            // one frame comes from this loop and not from the script.
            for (const char* k : {"A", "B", "D"}) {
                if (input->GetKeyDown(k)) seen.push_back(std::string(k) + "+@" + std::to_string(i));
                if (input->GetKeyUp(k)) seen.push_back(std::string(k) + "-@" + std::to_string(i));
            }
        }
    }

    World world;
    Input* input = nullptr;
    std::vector<std::string> seen;
    std::vector<std::string> handled;
};

TEST_F(ScriptedRun, EntriesApplyOnTheFrameTheyAreDue) {
    Run("{\"frame\": 2, \"pointer\": \"down\", \"x\": 0.5, \"y\": 0.25}\n"
        "{\"at\": 0.05, \"key\": \"D\", \"action\": \"tap\"}\n"   // 0.05 s is frame 3 at 60 fps
        "{\"frame\": 5, \"pointer\": \"move\", \"x\": 0.75, \"y\": 0.25}\n"
        "{\"frame\": 5, \"pointer\": \"up\"}\n"
        "{\"at\": 0.1, \"click\": \"Start_Btn\"}\n",
        8);
    // The tap lists both edges in frame 3. The move of frame 5 leaves no entry, as only presses
    // and releases are recorded.
    EXPECT_EQ(seen, (std::vector<std::string>{"down@2", "D+@3", "D-@3", "up@5"}));
    // Both frame-5 lines applied in frame 5: the release happened where the move left the pointer.
    EXPECT_EQ(input->MousePosition(), Vec2(0.75f * Screen::width, 0.25f * Screen::height));
    // At 60 frames a second 0.1 s is reached in frame 6, and the click reaches the handler instead
    // of being turned into a pointer press.
    EXPECT_EQ(handled, (std::vector<std::string>{"{\"at\":0.1,\"click\":\"Start_Btn\"}@6"}));
}

TEST_F(ScriptedRun, LinesNeverOvertakeTheLinesAboveThem) {
    Run("{\"frame\": 4, \"key\": \"A\", \"action\": \"press\"}\n"
        "{\"frame\": 2, \"key\": \"B\", \"action\": \"press\"}\n"
        "{\"frame\": 4, \"key\": \"A\", \"action\": \"release\"}\n",
        6);
    // B asks for frame 2 but stands below a line due in frame 4, so it waits and both apply in
    // frame 4. Keeping the order of the file means a release can never run before the press
    // written above it.
    EXPECT_EQ(seen, (std::vector<std::string>{"A+@4", "A-@4", "B+@4"}));
}

}  // namespace
}  // namespace parapet
