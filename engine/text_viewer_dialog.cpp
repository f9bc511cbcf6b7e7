/*
 * Shows a file's text in a modal dialog. Run stores the title and the text in members before
 * RunModal, because OnDialogMessage copies them into the window when WM_INITDIALOG arrives.
 */
#include "engine/text_viewer_dialog.h"

#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "resources/dialogs.h"

namespace kvq {

void ShowDialogCreationError(HWND parent) {
  ShowMessageBox(parent, Utf8ToSjis("設定ダイアログの生成に失敗しました"), Utf8ToSjis("エラー"),
                 MB_ICONERROR | MB_SETFOREGROUND);
}

int CTextViewerDialog::Run(HWND parent, const std::string& titleSjis, const CFilePath& path) {
  m_titleSjis = titleSjis;
  m_text.clear();
  CFileStream file;
  // Load gives 0 on success. Passing the size keeps zero bytes inside the file from ending the
  // text early.
  if (file.Load(path, true) == 0) m_text.assign(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
  const CDialogTemplate* dialogTemplate = FindDialogResource(kDialogTextViewer);
  IDialogBackend* backend = GetDialogBackend();
  // Stays -1 when the template or the backend is null, so those cases get the error box too.
  int result = -1;
  if (dialogTemplate && backend) {
    CDialogWindow window(*dialogTemplate);
    CModalDialog dialog{&window, {}, 0, this, {}, {}};
    result = backend->RunModal(parent, dialog);
  }
  if (result == -1) ShowDialogCreationError(parent);
  return result;
}

void CTextViewerDialog::OnDialogMessage(CDialogWindow& window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    window.SetCaption(SjisToUtf8(m_titleSjis));
    if (CControlState* text = window.Find(kTextViewerEdit)) text->text = m_text;
  }
  // Cancel also ends with IDOK.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) window.EndDialog(IDOK);
}

}  // namespace kvq
