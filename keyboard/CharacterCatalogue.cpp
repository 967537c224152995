#include "keyboard/CharacterCatalogue.h"

namespace {

// The fixed lists are kept exactly as the keyboard shows and inserts them, one comma-separated
// string per section. A few characters are written as escapes so that a reader can see them:
// U+FE0E (VARIATION SELECTOR-15) belongs to the character before it and asks for its text
// presentation; U+F8FF is a private-use code point that most fonts draw as nothing; U+2212
// MINUS SIGN, U+2126 OHM SIGN and U+00B5 MICRO SIGN look like the hyphen-minus, the Greek
// capital omega and the Greek small mu, which they are not.

// The signs ®, ©, ℗, ™ and ℠, numero, ordinal indicators and letterlike symbols.
constexpr const char* kLetterlikeSigns =
    "®,©,℗,™,℠,№,ª,º,π,℔,℥,ℨ,ℬ,ℊ,\u00B5,\u2126,ℹ\uFE0E,ℌ,ℑ,℞,ℳ,℃,℉,℀,℁,℅,℆";

// Miscellaneous symbols, from the private-use sign to a mahjong tile.
constexpr const char* kMiscellaneousSymbols =
    "\uF8FF,☀\uFE0E,☼,☽,☾,☁\uFE0E,⛅\uFE0E,☂,☔\uFE0E,☃,⛄\uFE0E,★,☆,⭐\uFE0E,☇,☈,"
    "♠\uFE0E,♣\uFE0E,♥\uFE0E,♦\uFE0E,♤,♧,♡,♢,♚,♛,♜,♝,♞,♟,♔,♕,♖,♗,♘,♙,⚀,⚁,⚂,⚃,⚄,⚅,☻,☹,"
    "☺\uFE0E,☕\uFE0E,✌\uFE0E,✍,✎,✏\uFE0E,✐,✑,✒\uFE0E,✁,✂\uFE0E,✃,✄,⚾\uFE0E,"
    "⚽\uFE0E,✇,✈\uFE0E,⛵\uFE0E,⚓\uFE0E,♨\uFE0E,⛽\uFE0E,⛪\uFE0E,⛲\uFE0E,"
    "⛳\uFE0E,⛺\uFE0E,♈\uFE0E,♉\uFE0E,♊\uFE0E,♋\uFE0E,♌\uFE0E,♍\uFE0E,"
    "♎\uFE0E,♏\uFE0E,♐\uFE0E,♑\uFE0E,♒\uFE0E,♓\uFE0E,☉,☿,♀,♁,♂,♃,♄,♅,♆,♇,☄,☊,☋,"
    "☌,☍,✦,✧,✙,✚,✛,✜,✝,✞,✟,✠,☦,☨,☩,☥,♰,♱,☓,⚜,☤,⚚,⚕,⚖,⚗,⚛,☧,⚒,☭,☪,☫,☬,⚑,⚐,☮,☯,☸,⚔,☗,☖,"
    "⚈,⚉,⚆,⚇,🀄\uFE0E";

// Currency signs.
constexpr const char* kCurrencySigns =
    "$,€,¥,¢,£,₽,₨,₩,฿,₺,₮,₱,₭,₴,₦,৲,৳,૱,"
    "௹,₹,₲,₪,₡,₫,៛,₵,₢,₸,₤,₳,₥,₠,₣,₰,₧,₯";

// Mathematical operators, relations, set and logic signs, integrals and the superscript and
// subscript signs.
constexpr const char* kMathematicalOperators =
    "+,\u2212,-,×,÷,π,±,∓,∔,=,¬,∩,∪,∝,∞,ℵ,ℇ,∀,∁,∂,∃,∄,∅,∆,∇,⊂,⊃,⊄,⊅,⊆,⊇,⊈,⊉,⊊,⊋,∈,∉,"
    "∊,∋,∌,∍,∧,∨,<,>,≤,≥,≦,≧,≨,≩,≪,≫,≭,≮,≯,≰,≱,≲,≳,≴,≶,≷,≸,≹,≺,≻,≼,≽,≾,≿,⊀,⊁,∎,∏,∐,∑,"
    "∕,∖,∗,∘,∙,√,∛,∜,∟,∠,∡,∢,∣,∤,∥,∦,∫,∬,∭,∮,∯,∰,∱,∲,∳,⌠,⎮,⌡,∴,∵,∶,∷,∸,∹,∺,∻,∼,∽,∾,∿,"
    "≀,≁,≂,≃,≄,≅,≆,≇,≈,≉,≊,≋,≌,≍,≎,≏,≐,≑,≒,≓,≔,≕,≖,≗,≘,≙,≚,≛,≜,≝,≞,≟,≠,≡,≢,≣,≬,⊌,⊍,⊎,"
    "⊏,⊐,⊑,⊒,⊓,⊔,&,⅋,⊕,⊖,⊗,⊘,⊙,⊚,⊛,⊜,⊝,⊞,⊟,⊠,⊡,⊢,⊣,⊤,⊥,⊦,⊧,⊨,⊩,⊪,⊫,⊬,⊭,⊮,⊯,⊰,⊱,⊲,⊳,⊴,"
    "⊵,⊶,⊷,⊸,⊹,⊺,⊻,⊼,⊽,⊾,⊿,⋀,⋁,⋂,⋃,⋄,⋅,⋆,⋇,⋈,⋉,⋊,⋋,⋌,⋍,⋎,⋏,⋐,⋑,⋒,⋓,⋔,⋕,⋖,⋗,⋘,⋙,⋚,⋛,⋜,"
    "⋝,⋞,⋟,⋠,⋡,⋢,⋣,⋤,⋥,⋦,⋧,⋨,⋩,⋪,⋫,⋬,⋭,⋮,…,⋰,⋱,⨀,⨦,⨯,⨸,⩲,⪋,⪌,⪑,⪒,⫅,⫆,⫋,⫌,⫨,⟠,⟨,⟩,⦁,⦅,"
    "⦆,⦗,⦘,⦾,⦿,⧫,⧵,⧺,⧻,⁺,⁻,⁼,⁽,⁾,ⁿ,₊,₋,₌,₍,₎";

// Bullets, squares, triangles, pointing hands, arrowheads, stars, asterisks, snowflakes,
// flowers, check marks, crosses, hearts and fleurons.
constexpr const char* kBulletsAndStars =
    "∙,•,・,◦,●,○,◎,◉,⦿,⁌,⁍,⁃,-,■,□,☐,☑\uFE0E,☒,▪\uFE0E,▫\uFE0E,◻\uFE0E,◼\uFE0E,◘,◆,"
    "◇,❖,▶\uFE0E,▷,‣,▸,▹,►,▻,◀\uFE0E,◁,▼,▽,▾,▿,▴,▵,▲,△,☞,☛,➢,➣,➤,✢,✣,✤,✥,✦,✧,★,☆,"
    "⭐\uFE0E,✯,✡,✩,✪,✫,✬,✭,✮,✶,✷,✵,✸,✹,✺,❊,✻,✽,✼,❉,✱,✲,✾,❃,❋,✳\uFE0E,✴\uFE0E,"
    "❇\uFE0E,❈,※,❅,❆,❄\uFE0E,✿,❀,❁,❂,✓,✔\uFE0E,✕,✖\uFE0E,✗,✘,﹅,﹆,❍,❏,❐,❑,❒,✰,"
    "❤\uFE0E,❥,☙,❧,❦,❡";

// Arrows pointing right.
constexpr const char* kRightArrows =
    "→,⇒,⇨,⇾,➾,⇢,☛,☞,➔,➜,➙,➛,➝,➞,➟,➠,➡\uFE0E,➢,➣,➤,➥,➦,➧,➨,⥤,⇀,⇁,⇰,➩,➪,➫,➬,➭,➮,➯,➱,➲,"
    "➳,➵,➸,➻,➺,➼,➽,⇉,⇶,⇛,⇏,↛,↝,↣,↠,↦,⇥,⇝,↬,⇴,⇸,⇻";

// Arrows pointing left.
constexpr const char* kLeftArrows = "←,⇐,⇦,⇽,⇠,☚,☜,⬅\uFE0E,⥢,↼,↽,↚,↜,↢,↞,↤,⇇,⇤,⇚,⇍,⇜,↫,⇷,⇺";

// Quotation marks, brackets, ornamental brackets and bracket pieces.
constexpr const char* kBrackets =
    "‹,›,«,»,<,>,⟨,⟩,❨,❩,(,),❮,❯,{,},[,],〔,〕,【,】,〖,〗,❪,❫,❴,❵,❲,❳,❬,❭,⎧,⎫,⎡,⎤,⎛,"
    "⎞,⎨,⎬,⎜,⎟,⎢,⎥,⎪,⎪,⎣,⎦,⎝,⎠,⎩,⎭";

// Circled and negative circled numbers, fractions, superscript and subscript digits, digits.
constexpr const char* kNumbers =
    "⓪,①,②,③,④,⑤,⑥,⑦,⑧,⑨,⑩,❶,❷,❸,❹,❺,❻,❼,❽,❾,❿,➀,➁,➂,➃,➄,➅,➆,➇,➈,➉,➊,➋,➌,➍,➎,➏,➐,➑,➒,"
    "➓,½,⅓,⅔,¼,¾,⁄,⁰,¹,²,³,⁴,⁵,⁶,⁷,⁸,⁹,₀,₁,₂,₃,₄,₅,₆,₇,₈,₉,0,1,2,3,4,5,6,7,8,9,.";

// Latin letters, modifier and subscript letters, Greek modifier and subscript letters.
constexpr const char* kLetters =
    "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,A,B,C,D,E,F,G,H,I,J,K,L,M,N,"
    "O,P,Q,R,S,T,U,V,W,X,Y,Z,ᵃ,ᵇ,ᶜ,ᵈ,ᵉ,ᶠ,ᵍ,ʰ,ⁱ,ʲ,ᵏ,ˡ,ᵐ,ⁿ,ᵒ,ᵖ,ʳ,ˢ,ᵗ,ᵘ,ᵛ,ʷ,ˣ,ʸ,ᶻ,ᴬ,ᴮ,ᴰ,"
    "ᴱ,ᴳ,ᴴ,ᴵ,ᴶ,ᴷ,ᴸ,ᴹ,ᴺ,ᴼ,ᴾ,ᴿ,ᵀ,ᵁ,ⱽ,ᵂ,ₐ,ₑ,ᵢ,ⱼ,ₒ,ᵣ,ᵤ,ᵥ,ₓ,ᵅ,ᵝ,ᵞ,ᵟ,ᵋ,ᶿ,ᶥ,ᶲ,ᵠ,ᵡ,ᵦ,ᵧ,ᵨ,ᵩ,ᵪ";

// Web fragments.
constexpr const char* kWebFragments = "http://,https://,/,www,.,.com,.net,.edu,.org,@,#,~,%";

}  // namespace

CharacterCatalogue::Section CharacterCatalogue::splitCharacterList(const std::string& list) {
    Section pieces;
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = list.find(',', start);
        pieces.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

const std::vector<CharacterCatalogue::Section>& CharacterCatalogue::fixedSections() {
    // The punctuation section would stand between the mathematical operators and the bullets;
    // it comes from the bundle, so the caller inserts it there.
    static const std::vector<Section> sections = {
        splitCharacterList(kLetterlikeSigns), splitCharacterList(kMiscellaneousSymbols),
        splitCharacterList(kCurrencySigns),   splitCharacterList(kMathematicalOperators),
        splitCharacterList(kBulletsAndStars), splitCharacterList(kRightArrows),
        splitCharacterList(kLeftArrows),      splitCharacterList(kBrackets),
        splitCharacterList(kNumbers),         splitCharacterList(kLetters),
        splitCharacterList(kWebFragments),
    };
    return sections;
}

const std::vector<std::string>& CharacterCatalogue::sectionTitles() {
    // The second title is the private-use code point that opens the miscellaneous symbols.
    static const std::vector<std::string> titles = {
        "®", "\uF8FF", "$", "√", "!?", "⦿", "➜", "( )", "①", "A", "#",
    };
    return titles;
}

std::vector<long> CharacterCatalogue::sectionIndexLookup(bool hasPunctuationSection) {
    // The two arrow sections share the one title "➜", which leads to the right arrows; no
    // title leads to the left arrows.
    if (hasPunctuationSection) {
        return {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    }
    // Without the punctuation section every section after the mathematical operators moves
    // up by one. The "!?" title must still lead somewhere, and the nearest place is the
    // mathematical operators, the section just before where the punctuation would stand.
    return {0, 1, 2, 3, 3, 4, 5, 7, 8, 9, 10};
}
