/*
 * Checks modal prompts that are answered by the program instead of a user. ModalService takes a
 * queued answer first, then asks the host handler, then falls back to the default button, and it
 * logs each answered prompt with the source of its answer. MsgBox goes through this service; other
 * modal steps hand a ModalRequest to Run.
 */
#include "platform/win/msgbox.h"

#include <gtest/gtest.h>

#include "support/raises.h"

namespace {

using vb::testing::Raises;

using namespace win;

class MsgBoxTest : public ::testing::Test {
 protected:
  ModalScope scope;
  // Must stay declared after scope, so that Current() is called with the scope in place.
  ModalService& service = ModalService::Current();
};

TEST_F(MsgBoxTest, WithoutAnswerOrHandlerTheDefaultButtonIsTaken) {
  struct Case {
    int32_t buttons;
    int32_t result;
  };
  const Case cases[] = {
      {vbOKOnly, vbOK},
      {vbOKCancel | vbDefaultButton2, vbCancel},  // 257
      {vbYesNo | vbQuestion, vbYes},
      {vbYesNo | vbDefaultButton2, vbNo},
      {vbYesNoCancel | vbDefaultButton3, vbCancel},
      {vbAbortRetryIgnore | vbDefaultButton2, vbRetry},
      {vbYesNo | vbDefaultButton4, vbYes},  // beyond the set: the first button
  };
  for (const Case& c : cases) EXPECT_EQ(MsgBox("Q", c.buttons), c.result) << c.buttons;
  ASSERT_EQ(service.Log().size(), std::size(cases));
  EXPECT_EQ(service.Log()[1].answeredBy, "default");
  EXPECT_EQ(service.Log()[1].buttons, 257);
}

TEST_F(MsgBoxTest, ScriptedAnswersComeFirstAndEveryPromptIsLogged) {
  service.SetApplicationTitle("ZVIndextextEditor");
  service.SetHandler([](ModalRequest&) -> std::optional<int32_t> { return vbNo; });
  // One queued answer serves one prompt. The first box uses it up, and the second falls to the
  // handler.
  service.QueueAnswer(vbYes);
  EXPECT_EQ(MsgBox("Delete?", vbYesNo, "", "help.chm", 10038), vbYes);
  EXPECT_EQ(MsgBox("Again?", vbYesNo, "Editor"), vbNo);
  EXPECT_EQ(service.LogText(),
            "MessageBox [ZVIndextextEditor] Delete? -> Yes (script)\n"
            "MessageBox [Editor] Again? -> No (host)\n");
  EXPECT_EQ(service.Log()[0].context, 10038);
}

TEST_F(MsgBoxTest, HostHandlerMayLeaveTheAnswerToTheDefault) {
  int seen = 0;
  service.SetHandler([&](ModalRequest& r) -> std::optional<int32_t> {
    ++seen;
    if (r.kind == ModalKind::MessageBox && r.prompt == "ask") return vbCancel;
    return std::nullopt;
  });
  EXPECT_EQ(MsgBox("ask", vbOKCancel), vbCancel);
  EXPECT_EQ(MsgBox("other", vbOKCancel), vbOK);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(service.Log()[1].answeredBy, "default");
}

TEST_F(MsgBoxTest, OutOfStepScriptsRaise) {
  // Yes is no button of an OK box, so the queued answer does not fit the prompt. That raises an
  // error naming the prompt instead of returning an impossible result.
  service.QueueAnswer(vbYes);
  try {
    MsgBox("Info", vbOKOnly);
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 5);
    EXPECT_NE(e.Description().find("Info"), std::string::npos);
  }
  // Here the kind does not fit: an answer for a form meets a message box.
  service.QueueAnswer(ModalKind::Form, [](ModalRequest&) { return 0; });
  EXPECT_THAT([&] { MsgBox("Info"); }, Raises(vb::err::InvalidProcedureCall));
  // The depth must return to 0 even when a prompt ends in an error.
  EXPECT_EQ(service.Depth(), 0);
}

TEST_F(MsgBoxTest, DepthCountsNestedStepsAndScriptsSeeTheSubject) {
  struct Subject : vb::Object {};
  auto subject = std::make_shared<Subject>();
  int innerDepth = 0;
  service.SetHandler([&](ModalRequest&) -> std::optional<int32_t> {
    innerDepth = service.Depth();
    return std::nullopt;
  });
  service.QueueAnswer(ModalKind::Form, [&](ModalRequest& r) {
    EXPECT_EQ(r.subject, subject);
    EXPECT_EQ(service.Depth(), 1);
    MsgBox("inside");
    return 7;
  });
  ModalRequest request;
  request.kind = ModalKind::Form;
  request.prompt = "FGroup";
  request.subject = subject;
  EXPECT_EQ(service.Run(request), 7);
  EXPECT_EQ(innerDepth, 2);
  EXPECT_EQ(service.Depth(), 0);
  // A prompt is logged when it ends, so the inner box comes before the form that opened it. The
  // form's result has no button name and appears as a number.
  EXPECT_EQ(service.LogText(), "MessageBox [] inside -> OK (default)\nForm [] FGroup -> 7 (script)\n");
}

}  // namespace
