/*
 * Looks up the object's text and picture widgets in Awake so that Start can restyle whichever
 * exists when LanguageManager reports the Chinese version.
 */
#include "foundation/CnTransfer.h"

#include "foundation/LanguageManager.h"

void CnTransfer::Awake() {
    text = eng::Handle<eng::Text>(GetComponent<eng::Text>());
    image = eng::Handle<eng::Image>(GetComponent<eng::Image>());
}

void CnTransfer::Start() {
    if (!LanguageManager::isChineseVersion) return;
    // Hiding does not end the method: the widget still gets its Chinese content.
    if (!isShow) gameObject()->SetActive(false);
    if (eng::Text* t = text.get()) {
        if (!cnString.empty()) t->set_text(cnString);
        t->fontSize = fontSize;
        t->font = isXi ? LanguageManager::fontxi : LanguageManager::font;
        t->fontStyle = eng::FontStyle::Normal;
    }
    if (eng::Image* img = image.get(); img && cnSprite) {
        img->sprite = cnSprite;
        if (setNativeSize) img->SetNativeSize();
    }
}
