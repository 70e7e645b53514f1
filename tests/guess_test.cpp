#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guess.h"
#include "test_support.h"
#include "utf8.h"

namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Whether the guess for text, which is in page, reads it as page does.
bool guessedRight(const Bytes& text, CodeId page) {
  const PageGuess guess = guessPage(text.data(), text.size(), true);
  return convert(text, guess.page, codUtf) == convert(text, page, codUtf);
}

// The byte offset where each character of UTF-8 text starts, and its size.
std::vector<std::size_t> characterStarts(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); i += readSequence(bytes + i, text.size() - i).length)
    starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}

// A regression check of accuracy on text the model was not trained on: 120
// lines of Russian man pages, whole and as 8- and 16-character snippets cut
// from their middles (so they start and end inside words), in all six pages.
TEST(GuessPage, HeldOutSample) {
  std::ifstream sample(BYTEMORPH_TEST_DATA "/guess_sample.txt");
  int lines = 0, missed[3] = {};
  for (std::string line; std::getline(sample, line); ++lines) {
    const std::vector<std::size_t> starts = characterStarts(line);
    const std::size_t middle = (starts.size() - 1) / 2;
    const auto snippet = [&](std::size_t length) {
      const std::size_t first = starts[middle - length / 2];
      return line.substr(first, starts[middle + length / 2] - first);
    };
    const std::string texts[] = {line, snippet(8), snippet(16)};
    for (int kind = 0; kind < 3; ++kind)
      for (int page = 0; page < codAfterLast; ++page)
        missed[kind] +=
            !guessedRight(convert(bytesOf(texts[kind]), codUtf, CodeId(page)), CodeId(page));
  }
  EXPECT_EQ(lines, 120);
  // Of 720 each; today 2, 1 and 2.
  EXPECT_LE(missed[0], 4) << "whole lines";
  EXPECT_LE(missed[1], 5) << "8 characters";
  EXPECT_LE(missed[2], 5) << "16 characters";
}

// The other side: lines of other languages in the pages they are written
// in, which no Cyrillic page may claim; the same in UTF-8, which is utf;
// Ukrainian, Belarusian, Bulgarian, Macedonian and Serbian in the five
// pages, which read right; and binary data, 80 bytes at a time, which no
// Cyrillic page may claim either.
TEST(GuessPage, ForeignSample) {
  std::ifstream sample(BYTEMORPH_TEST_DATA "/guess_foreign_sample.txt", std::ios::binary);
  int lines = 0, claimed = 0, notUtf = 0, otherCyrillicMissed = 0;
  for (std::string line; std::getline(sample, line); ++lines) {
    const std::size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    const Bytes text = bytesOf(line.substr(tab + 1));
    const PageGuess guess = guessPage(text.data(), text.size(), true);
    const bool pageVerdict = guess.verdict == GuessVerdict::page;
    int page = 0;
    while (page < codAfterLast && name != codNameOf(page)) ++page;
    if (page == codUtf)
      notUtf += !pageVerdict || guess.page != codUtf;
    else if (page < codAfterLast)
      otherCyrillicMissed += !pageVerdict || !guessedRight(text, CodeId(page));
    else
      claimed += pageVerdict;
  }
  EXPECT_EQ(lines, 212);
  // Today 0 of 60, 0 of 52 and 1 of 100.
  EXPECT_LE(claimed, 1) << "other languages called a Cyrillic page";
  EXPECT_EQ(notUtf, 0) << "UTF-8 not called utf";
  EXPECT_LE(otherCyrillicMissed, 2) << "other Cyrillic languages misread";

  std::ifstream program("/proc/self/exe", std::ios::binary);
  const Bytes code((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>());
  std::uint32_t state = 2026;
  int binaryClaimed = 0;
  for (int slice = 0; slice < 200; ++slice) {
    Bytes data(80);
    for (unsigned char& byte : data) byte = static_cast<unsigned char>((state = state * 1664525 + 1013904223) >> 24);
    if (slice % 2 == 0 && code.size() > data.size())
      std::copy_n(code.begin() + state % (code.size() - data.size()), data.size(), data.begin());
    // A slice of the program's strings is text, not binary data: one of
    // this test's rows in another page, or plain ASCII, where utf is right.
    if (std::none_of(data.begin(), data.end(), [](unsigned char byte) {
          return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
        }))
      continue;
    const PageGuess guess = guessPage(data.data(), data.size(), true);
    binaryClaimed += guess.verdict == GuessVerdict::page && guess.page != codUtf;
  }
  EXPECT_EQ(binaryClaimed, 0) << "binary data called a Cyrillic page";
}

// Snippets the guesser has misread or called unknown, each in the page it
// is written in. A guess is right when it reads the same text, as a page
// that agrees on every byte present may.
TEST(GuessPage, HardSnippets) {
  const struct {
    const char* text;
    CodeId page;
  } cases[] = {
      {"ых local", codWin},             // starts inside a word
      {"лить ЦП или узел", codMac},     // an abbreviation: Windows reads –Џ
      {"ки индейцев Севе", codMac},     // Windows reads С as ‘ touching a word
      {"НАЯ БУКВ", codKoi},             // capitals throughout: Windows reads small letters
      {"тип", codDos},                  // E2 A8 AF: valid UTF-8 by chance
      {"удачно, ", codDos},  // E3 A4 A0: valid, but a character of CJK's rare extension
      {"Чё?\n", codWin},                // D7 B8: valid UTF-8, but no character
      {"всё — хорошо", codMac},
      {"СССР и США", codIso},
      {"юксембур", codKoi},             // Windows reads capitals: not initials so long
      {"х западной Европ", codMac},     // Windows reads Е as … touching a word
      {"файл kicad.exe — это", codMac}, // no sentence ends in a file name
      {"См. user_namespaces(7).", codMac}, // DOS reads Сь: a capital starts a word
      {"SUSv4 (т. е., бе", codDos},     // Mac reads в. •., °: т. е. ends no sentence
      {"ЕТ, НО ОН НЕ ПУС", codWin},     // capitals throughout: KOI8-R reads small letters
      {"УГРЮМ-БУРЧЕЕВ ВОШЕЛ В ГОРОД ГЛУПОВ.", codKoi}, // a name in capitals is no Greek
      {"243 163 A3 £ ЗНАК ФУНТА", codMac}, // DOS reads a one-letter word г
      {"БУКВА ИОТА С ДИАЛИТИКОЙ и ТОНОСОМ", codDos}, // Mac reads и as ® after a space
      {"ТОВАРНЫЙ ЗНАК к ЗАКАЗУ", codDos},           // and к as ™
      {"Тeпeрь мoжнo нe бoятьcя чeлoвeкa c винчecтeрoм!", codKoi}, // Latin e, o, c typed for е, о, с
      {"кнопка OК в окне", codMac},     // but one Russian letter makes no Latin O Russian
      // A Russian р typed into English words is the p it looks like: ISO 8859-5
      // reads KOI8-R's as the word в.
      {"int oрeration. (", codKoi},
      {"Думаю. 37% comрleted...", codKoi},
      {"Sаve аs...", codWin},  // and Windows' а the a, where CP866 reads р
      {"„sysv“, „posix“ или „just-symbols“.", codMac},  // but KOI8-R's р for “ ends a word
      {"«%s%s» д", codMac},              // nor does KOI8-R's х for » after a format's %s
      {". -- Ф. ", codWin},                // Mac reads ‘ and no letter at all
      {"ром %lu:", codDos},                // E0 AE AC: one Tamil letter in UTF-8
      {"Г-м-м, 0x%x\n", codWin},          // letters apart, but one echoes the one before
      {"%liм %liс\n", codWin},             // and units glued to numbers
      {"APT ред:\n", codDos},              // E0 A5 A4: an Indic full stop, no letter
      {"шек Кумо", codDos},                // a CJK letter and malformed UTF-8
      {" К кому ", codWin},                // Mac reads К as a no-break space beside spaces
      {"Кевину не понравилось", codWin},   // and as one that starts the text
      {"ага-Кнаф", codWin},                // or after a word's hyphen
      {"там? — спросил старик", codMac},   // Windows reads ? С спросил: the author's words
      {"— начал солдат, — разрешите доло", codMac}, // a dash after a comma sets speech apart
      {"дить? С громкой речью шагает впе", codWin}, // but Windows' С after ? is still a word
      {"раем в С", codWin},                 // and at a cut's end a capital's start
      {"ешим, так что нужно рискнуть. С ", codWin}, // after a sentence's end too
      {"ответил он, —", codMac},            // but after a comma a dash: Windows reads , С
      {"? — спросила она", codMac},         // a question the cut starts with is one
      {"о благо. С его п", codWin},         // after a full stop the next speech, a capital
      {" — поток вывода, 2 — поток ошибок и т.п.", codMac}, // inside a sentence, between spaces
      {"— вздохнула женщина с корзинкой.", codWin}, // a dash opening a text: Mac reads Ч
      // Mac reads Windows' И as a word as » after a space, which closes
      // nothing, but for a menu path's separator, between spaces or at a
      // cut's end.
      {"тро... И... скел", codWin},
      {"Янина Ип", codWin},
      {"ами » в ", codMac},
      {"текущей версии »", codMac},
      // Windows reads Mac's Ф as ”, closing nothing after a space before a
      // mark; Mac reads Windows' У/И so.
      {"кой любви. -- Ф.", codMac},
      {"подешавање У/И екрана", codWin},
      // Abbreviations among numbers: little to spell, but Russian's own.
      {"ООО «Ромашка», ИНН 7701234567, КПП 770101001, р/с 40702810900000012345", codWin},
      {"рис.\u00A05", codMac},               // a no-break space where it belongs: after a full stop
      {"стоит 10\u00A0руб.", codMac},         // and after a number (Windows reads 10Круб.)
      {"см. § 3", codWin},                 // a sign, where Mac reads ß
      {" (напр., январь)", codMac},      // a comma after the full stop: no sentence starts
      {"500 руб./кв.м.", codWin},          // KOI8-R reads ПУА./ЙЧ.Л.: no abbreviations
      {"цена 500 руб./кв.м.", codKoi},     // Windows reads capitals throughout
      {"Open the file menu (альт.)", codKoi}, // a Russian word among English, in pairs
      {"Я бы даже сказала невозможно!", codWin}, // a whole sentence: Mac reads я
      {"Я вернусь домой поздно вечером\n", codWin},  // and a whole line
      {"Ясно.\n", codWin},                  // a short file starts a line: Mac reads я
      {"Ярослав, привет\n", codWin},
      {"\"Я бы даже сказала невозможно!\"", codWin}, // in quotes it starts a sentence too
      {"— Я вернусь домой поздно вечером.", codWin},  // and after a dialogue dash
      {"…а та послала лучшего своего командира.", codMac}, // an ellipsis carries one on
      {"  ...я смогу чувствовать души\n", codMac},  // and so do full stops opening a line
      {"1\n00:00:01,000 --> 00:00:03,500\n...я смогу\n", codMac},
      // A subtitle's text starts a line, after its number and times.
      {"1\n00:00:01,000 --> 00:00:03,500\nЯ бы хотел защитить свою жизнь.\n", codWin},
      {"(особый бонус)\n\n2\n00:00:04,000 --> 00:00:06,500\nС большим волком покончено.\n",
       codWin},
      {"2\nЯ помню чудное мгновенье", codWin},  // and a verse's, after its number alone
      // A line after a line of letters that ended no sentence starts with a
      // capital as often as not (verse, lists; wrapped prose carries on):
      // where Windows and Mac differ only in that letter's case, Windows.
      {"кто\nЯ\n", codWin},
      {"On Mon, 7 Dec 2026, ivan wrote:\r\n> И что же нам делать?\r\n", codWin},  // but a colon not
      {"посох силы\nЯ оставлю этот посох здесь.\n", codWin},
      {"{0}{80}Я бы хотел защитить свою жизнь.\n", codWin},  // and after its frames
      {"<p>Я... умирать...</p>\n", codWin},  // so does a tag's content
      {"0\tЯ постараюсь.\n", codWin},       // and a column
      {"неправилно съдържание в „\\{\\}“", codWin},  // a brace after no number does not
      {"RT @xxxxxx: И поэтому", codWin},   // Mac reads И as » after a colon
      {"разбудишь, И дов", codWin},        // after a comma, and starting a whole text:
      {"И написал Иисyс конвертер water2wine, и стал раздавать его freeware...", codWin},
      {"не вказано вхідний файл", codMac}, // Windows reads Mac's і as ґ
      {"Північноамериканські індіанські мови", codWin}, // і spells as и
      {"вихідний код мовою D", codWin},    // Mac reads і as ≥, a sign inside a word
      {"кластер наразі не може", codWin},  // and at a word's end
      {"Јужни француски територии", codWin}, // Mac reads Ј as £, a sign that starts no word
      {"Єврейська автономна область", codWin}, // nor ™, Mac's reading of Є
      {"Єврейська автономна область", codMac}, // Windows' ёврейська, which Ukrainian spells worse
      {"Хмарна погода", codMac},           // nor a bullet, Windows' reading of Х
      {"Ігноруємо їх.", codWin},            // nor ©, KOI8-R's of ї
      {"курсор \"%s\" має аргументи", codMac}, // Windows reads є as №, before no number
      {"№ заказа", codWin},                 // but a heading may number a word
      {"\"%s\" не є файлом або каталогом", codMac},  // though not one inside a line
      {"операнд є ненульовим", codWin},     // Mac reads є as Ї, which is no word
      {"статус останньої запущеної команди.", codWin}, // and ї as њ: -ої spells as -ой
      {"оправки·в·этот·д", codWin},        // but a middle dot shows a space: Mac reads Ј
      {"Демократска република Јемен", codMac}, // after a space it shows none: Windows reads Ј
      {"она красивее Яди, Хе", codWin},     // nor does ’ start a word: Mac reads Х as one
      {"1\tТэорин\n", codMac},               // and Windows reads Т so
      {"Індоєвропейські мови", codMac},     // Windows reads § and № and ґ
      {"Іракський динар", codMac},          // a § before a letter as much as after one
      {"Ґревенмахер", codWin},              // and a •, Mac's reading of Ґ
      {"немагчыма вярнуцца ў пачатковую працоўную тэчку", codMac}, // and Щ for ў
      // Spelled unlike Russian, but as the other Cyrillic languages spell.
      {"Выкарыстаньне: %s [ВЫБАР] [УВАХОДЗЯЧЫ_ФАЙЛ]...", codDos},
      {"давньоперська (бл. 600-400 до н.е.)", codKoi},
      {"Сървърът не поддържа търсене.", codIso},
      {"[ -A | -G | -U ] [ ПИБ | КОРИСНИК ]", codDos},  // in capitals
      {"ці: %s [ВЫБАР]... ПЕРШЫ АПОШНІ", codWin},
      // Too short to be called another language's, but KOI8-R reads it as
      // no language and Windows in their alphabet alone.
      {"вірменська", codWin},
      {"розмір double:", codWin},
      {"EurKEY (США)", codIso},  // where Windows' reading is in Russian's, it is not taken
      // Quotes that Mac reads as letters: Д and У, a capital glued to a word.
      {"„SIG“ не е задължителна.", codWin},
      {"-a, --all без обектите, които започват с „.“", codWin},
      {"Дархан-Уул", codMac},  // Windows' „архан-“ул: a “ before a letter closes nothing
      {"--all Додати", codMac},  // nor does „ after an option's letters, where a capital may stand
      {"рес ‘%.*s’ в URI", codMac},  // Mac's own quotes, which Windows reads as Ф and Х
      // A common word of two letters among Latin: no accents of a Latin text.
      {"Scott Fritzinger <scottf@gphoto.net> та Hubert Figuiere", codKoi},
      // Placeholders, which no language spells.
      {"-H ПИБ, --highlight-pid=ПИБ", codDos},
      {"-a, --suffix-length=ДЪЛЖИНА", codKoi},  // which Greek spells worse
      {"-W ДТТКА, --what-if=ДТТКА", codIso},
      {"\\df[anptw][S+] [МСК_ФУНК [МСК_ТИПА ...]]", codDos},
      {"ИБПРОГРАМА РАДЊА [ПАРАМЕТАР]", codMac},  // DOS reads Њ as ╠, a sign between capitals
      {"-N, --first-line-number=БРОЈ", codMac},  // and Ј as ╖, a sign after them
      // Spelled better by one of those languages alone than by all five.
      {"Друкуе вэрсыю GStreamer", codKoi},
      {"! ИЗРАЗ ИЗРАЗът е лъжа", codDos},
      // KOI8-R reads Windows' Belarusian as no language, but cheaper than
      // Russian reads і: the Windows reading, which Belarusian spells, wins.
      {"ці: %s [ВЫБАР] -s [MSGID]...", codWin},
      // Their і, "and", alone between conversions, which ISO 8859-5 reads
      // as a capital standing alone, KOI8-R ISO 8859-5's as Ж, and CP866
      // Windows' as box drawing.
      {"%s, %s і %s.\n", codWin},
      {"%s і %s.\n", codMac},
      {"%s, %s, %s і %s.\n", codIso},
      {"x = Г + 1\n", codIso},  // but a capital alone among other signs is Russian's
      // Names whose words are all even, as the bytes of Chinese pairs are.
      {"Кайван Агхаипур (Kayvan Aghaiepour)\n", codKoi},
      {"Таулькнафьярдархреппюр", codMac},
      // A name quoted under a mail's header: among no Latin on its line.
      {"On Mon, 7 Dec 2026, ivan wrote:\n> Багг\n", codKoi},
      // Direct speech opens a sentence: Mac reads Windows' Я there as я.
      {"ны: \"Я хотела ви", codWin},
      {"ны: „Я хотела ви", codWin},
      {"фильм \"Ярость\"", codWin},  // and a quoted name mostly starts with a capital
      // A text that starts a sentence in lower case may start others so,
      // but an ellipsis carries a sentence on.
      {"привет всем. как дела? я тут новенький", codMac},
      {"они были... плохими. Я преобразил", codWin},
      {" держитесь подальше от наших портов. И не трогайте наши корабли!", codWin},  // cut start
      // Letters drawn out: Windows reads Mac's У as “, CP866 reads KOI8-R's
      // р as a line drawn on, ISO 8859-5 reads Windows' р as №.
      {"Уууу, как страшно", codMac},
      {"Ррррр!", codKoi},
      {"Ррррр!", codWin},
      {"Хммм...", codDos},
      // ... the letter's second time too, where a third follows: the model
      // prices йй and хх as no word has them.
      {"<big>АААааайййххх!!</big>", codWin},
      {"гггррррр", codKoi},
      {"Р-р-рррр", codDos},
      {"Шшш, шшш", codDos},  // each word's run
      // ... where a corner or a tee said over and over is no table's line:
      // CP866 reads KOI8-R's ааа as ┴┴┴, Mac's іі as ┤┤.
      {"<big>АААааайййххх!!</big>", codKoi},
      {"Піік, піік!", codMac},
      // Windows reads Mac's » as И, which leads a word, not a comma.
      {"», резервную коп", codMac},
      {"»; смеще", codMac},
      {"_У:", codKoi},  // but may label a field
      // Windows and Mac read these nearly alike as Russian; Serbian tells.
      {"%D хексадецимални број уређаја (st_dev)", codWin}, // Mac reads ђ as capital Р
      {"не могу да претворим ниску у УТФ-8", codWin},     // Mac reads УТФ as marks
      // ... and where each reads capitals that Serbian sets nowhere: Windows
      // reads Mac's ј as А inside a sentence and a word, Mac reads
      // Windows' ђ as Р and њ as Ь inside a word.
      {"датотека је превелика", codMac},
      {"%s је превелик", codMac},  // after a Latin word, a capital А is no sentence's start
      {"<p>Я побежден!</p>\n", codWin},  // but a tag's name is no word
      {"сотски, јужни", codMac},
      {"корумпиран објект", codMac},
      {"выражается в КиБ.", codMac},  // both readings' capitals count
      {"ван Павлов <pavi", codWin},  // a name; Mac reads no capital, 10 bits worse
      // ... and where one of them mixes letters of alphabets that no one
      // language holds together: Mac reads Windows' ї as Serbian њ beside
      // й, Windows reads Mac's П as Serbian Џ beside ы.
      {"координатних пристроїв (наприклад мишей)", codWin},
      {"одного работающего ЦП.", codMac},
      {"директоријум, „popd -1“ претпоследњи.", codWin},  // Mac reads „ as Д
      // Each reading is spelled by the five as one or by the one of them
      // whose alphabet holds its letters: Ukrainian alone spells Mac's Є,
      // which Windows reads as ё, and Windows' ї, which Mac reads as њ.
      {"Європейська FanFold", codMac},
      {"їх не буде оновлено", codWin},
      {"прекорачење времена", codMac},  // Serbian, which spells Windows' еїе well, lacks ї
      // Nor do they set signs touching letters, which the other page reads
      // for theirs: Windows reads Mac's І and є as § and №, Mac reads
      // Windows' Є as ™.
      {"Ід. образу: %.*s", codMac},
      {"%s: сервер працює (PID: %ld)", codMac},
      {"Єлгавський край", codWin},
      {"sha1 (те саме, що і sha1sum)", codWin},  // Mac's ≥, standing as a word
      {"основа і зсув мають належати одному модулю", codWin},
      {"можна завантажити лише ET_DYN і ET_EXEC", codWin},  // among Latin too
      // Nor do they start a text with a sign standing before a word.
      {"Є каталогом", codWin},  // Mac's ™
      {"І йому.", codMac},      // Windows' §
      {"І це все", codWin},     // Mac's ≤
      {"≤ 5 символов", codMac},  // but before a number, as a cut at a comparison leaves it
      // A reading that turns quotes into capitals glued to what they quote
      // has more letters, none of them spelled.
      {"не могу да пређем у директоријум „%s“", codWin},  // Mac's Д%sУ
      {"оштећена „vms“ вредност", codMac},                // Windows' ЧvmsТ
      {"„gettext“-а ће средити овај проблем.", codMac},    // Windows' ЧgettextТ, Ме, оваА
      {"-P, --properties-input улазна датотека је у склопу „Јава .properties“", codMac},  // Windows reads ЧАава .propertiesТ
      {"метрика слова ТеКс-а", codWin},  // but two such capitals may be a name's
      // Russian rates Windows' А for Mac's ј as a capital inside a word,
      // likelier than the ј: Serbian and Macedonian tell it from further.
      {"подножје", codMac},
      {"BMP сликата има неподдржана големина на заглавје", codMac},  // even where they spell it worse
      {"ток 100 мкА", codWin},  // but a unit after a number sets a capital so (Mac's мкј)
      {"обычно не превышает тока мкА и им", codWin},  // nor one beside ы, which Serbian lacks
      {"еквивалент за ПрП или ПоП; празно ако", codWin},  // but not twice as far
      // unless Russian spells it far worse than they do: Mac's ће is a
      // foreign letter to Russian, Windows' Ле a capital in a sentence.
      {"примедбе из ове датотеке ће бити занемарени, али ће се сачувати извучене", codMac},
      {"не вказано папку резервної копії", codMac},  // Windows reads ї as »
      {"--help приказује ову помоћ и излази", codMac},
      {"иконв: непотпун знак на крају међумеморије", codWin},
      {"радње мреже нису подржане", codWin},
      {"Звантажено", codWin},  // nor a « that no » closes: Mac reads З so
      {"волы со специальным значением: «", codMac},  // but the cut may close it
      {"ие («лож", codMac},                          // so after a bracket
      {"И Звантажено", codWin},  // and a » before it closes none
      {"образ файлової системи squashfs", codMac},  // nor a » that none opened: Windows' файлово»
      {"їх не буде оновлено", codMac},              // nor one glued before a letter: Windows' »х
      {"-free) » выберет", codMac},  // but a cut may have left out the « of one after a space
      {"« удалит", codWin},          // or of one whose quote stands apart
      {"« удалит", codMac},
      {"[ABI апаратної рухомої крапки]", codMac},  // unless no « opens two: Windows' апаратно»
      {"статус останньої запущеної команди.", codMac},  // even further apart
      {"скраћеница временске зоне има превише знакова", codMac},  // Windows' скраМеница
      {"щитЗащитникаГорода", codWin},  // but not for capitals: Mac's щит«ащитника√орода
      {"ЈАД документ", codMac},        // Windows reads Ј as · glued to a word
      {"-4 Тражи ИПв4 адресу", codWin},  // a word in capitals may start inside a sentence
      {" на ЗЫ и сохрани", codWin},      // which Mac reads as «џ
      // Two » glued to letters (Mac's »ксћЋ) outweigh two capitals in words.
      {"--xml ИксМЛ режим: ствара ИксМЛ датотеку", codWin},
      // Nor two signs side by side: Mac reads Windows' ФС as ‘—, Windows
      // reads Mac's ЦД as –„, ЈЕТ as ·…’ and ЦДФ as –„”; but quotes that
      // open or close together pair, and a line may be drawn.
      {"ось синхронизировать с ФС файл \"", codWin},
      {"звучни ЦД", codMac},
      {"ЈЕТ база података", codMac},
      {"документ Унидата НетЦДФ-а", codMac},  // „” open and close nothing
      {"Свързване към „%s“…", codMac},
      {"абсолютный эллипсис «…»", codMac},
      {"—— Нема савета ——", codWin},
      {"—— Нема савета ——", codMac},
      {"Shift + Num Lock перемикає PointerKeys", codMac},  // nor a № that ends a word
      {"вираз є надто складним", codMac},  // nor one before a word, not a number
      {"%X час останньої доступу у секундах з початку Епохи", codMac},  // nor … glued: …похи
      // Nor „ “ ‘ that open a word and that nothing closes: Windows reads
      // Mac's Д as „, Mac reads Windows' Т and Ф as “ and ‘.
      {"Дзабханський аймак", codMac},
      {"-a Додати записи з поточного сеансу до файла журналу.", codMac},  // -a ends no word
      {"Тумбес", codWin},
      {"Флуоресцентна лампа", codWin},
      {"%3uд %2uч %2uм %2luс време рада сервера", codWin},  // a conversion's u mixes no scripts
      {"О-о-о-о-у-у-ух! Горит... горю-ю-ю-ю-ю...", codKoi},  // a sound drawn out with hyphens
      {"м-м... А", codMac},  // and a word of the echo alone
      // An echo takes back its own triple (the letter, a boundary, the
      // letter), in the right reading or the other page's.
      {"Г-м-м, 0x%x", codIso},
      {"коли-Пич", codWin},
      {"GIVING је неисправно са табелом SORT", codMac},  // a keyword starts no sentence: Ае
      {"T Ід. групи: %d", codMac},  // but a Latin letter alone is none: Windows' §д
      // A line needs one mark misplaced: Mac's «упинено, Windows' »х.
      {"Зупинено через помилку", codWin},
      {"Згори донизу", codWin},  // and a shorter text too
      {"З_берегти", codWin},     // where З starts a menu's key: Mac's «_берегти
      {"_Зараз", codWin},        // or follows its mark: Mac's _«араз
      {"«указате", codMac},     // unless they spell it as a cut through a quote
      {"дописати їх до файла журналу.", codMac},
      {"и безопасности» стоимости безопа", codWin},  // but a cut explains a » closing nothing
      {"файл засобу попередньої обробки SCSS", codMac},  // unless they spell the other better
      {"значение аргумента --%s: «%.250s", codWin},  // and a « before a placeholder
      {"значение аргумента --%s: «%.250s", codMac},
      {"томатически (см. «Управление пакетами, установленными автоматиче", codMac},  // or a name
      {"%s: файлът е твърде дълъг", codWin},  // spelled as Bulgarian, not as Hebrew: ъ is ת
      {"кечуа (Куско)", codWin},  // Mac's ( уско sets a no-break space after a bracket
      {"64-бітні цілі", codWin},  // KOI8-R's 64-АЁРМЁ ЖЁКЁ costs less than four foreign і
      {"Іклін", codMac},          // the likelier of the readings they spell: not Windows' §клґн
      {"Шоштањ", codMac},         // but not for a reading's ї where the likeliest has њ
      {"wait [пиб ...]", codDos},  // nor for all its letters: Windows' ЇЁЎ
      // Windows reads Mac's је, Serbian's "is", as Ае, a word no language
      // starts so, and Mac reads Windows' Ђ so too.
      {"%s: је окончан сигналом %d", codMac},
      {"Ђенова", codWin},
      {"скрипта љуске", codMac},  // Windows reads љ as Ѕ, a letter their spelling lacks
      {"Чорна дошка", codWin},    // Mac's „орна, which they spell 8.25 bits better
      {"кБ загалом", codWin},     // and Mac reads Б so
      // A name on a line of its own under English is no Hebrew word.
      {"On Mon, 7 Dec 2026, ivan wrote:\n> Лорд\n", codWin},
      {"відео", codWin},   // KOI8-R reads БЁДЕН, which Russian prices no worse
      {"Віфлеєм", codWin},
      {"ные надп", codKoi},  // nor Russian, whose Windows reading holds none of their letters
      {"жніўня", codIso},     // Windows reads ISO 8859-5's small letters as Russian: ЦЭцюЭп
      {"Якісне, HQ", codIso}, // and so do KOI8-R (озЖАщу) and Mac (Дії as іцч)
      {"Дії:", codIso},
      {"Дії:", codWin},       // and Windows' own: another reading is forgiven only half the gap
      {"нафусі", codMac},     // KOI8-R reads Mac's small letters as capitals too: МЮТСЯ╢
      {"р? О чём", codMac},   // but not a reading far behind: ISO 8859-5's №?  їоь
      {"Еўра", codWin},       // nor Mac's ≈Ґра, a sign glued to a letter
      {"22 146 92 ▓ ТЁМН", codKoi},  // but not a table's row, which Windows reads as ’ фіно
      {"1\tЗорлан\n", codWin},  // a column's word, which Mac reads as «орлан, starts as a line
      {"<p>Зорлан</p>\n", codWin},
      {"Апенцел Аусероден", codWin},  // but a name may start with А before other letters
      {"uid = %d, gid = %d, рэжым = 0%o.", codDos},
      {"АРГ1 < АРГ2 АРГ1 је мањи од АРГ2", codWin},  // numbered placeholders spell nothing
      {"Делфадор... ти вдигаш немъртви?!", codDos},  // words of even length, and one of two
      {"(търсене в път)", codWin},  // short, but no language spells KOI8-R's РЗПЯЕМЕ Б ОЗР
      {"-m як --block-size=1M", codWin},  // a common word among commands spells little
      {"10 шт - ", codIso},   // units after numbers: Windows reads 10 ив
      {"100 мл м", codWin},   // KOI8-R reads 100 ЛК Л
      {"nternet Exрlorer", codDos},  // a typed-in р, which Windows reads as а: Exalorer
      {"oo many oрen fil", codDos},  // oaen spells English no worse than average
      {"ite рrotected. R", codDos},  // arotected: the letters after it count too
      {"те Yes! Ещё... Format comрlete..", codKoi},  // a typed-in letter is no foreign accent
      {" ftр.mic", codDos},  // nor one that ends an English word
      {"я - Jрeg", codKoi},  // but a name that spells English badly keeps it: not ISO 8859-5's Jвeg
      {"Это IMНO, а IMНO мы не лечим.\n", codKoi},  // one letter among lookalikes: typed in, no accent
      {"ациjе о медију..\n", codWin},  // a Latin j typed among Serbian words is no Latin line
      {"ИРИНАxВИСИНА+X+Y\n", codDos},  // a small x between capitals is a times sign, no accent
      {"<b>Ъгъл:</b>\n", codDos},  // Windows reads л as «, which opens no quote after a letter
      {"PostScript узроўню 2", codIso},  // ў is Hebrew's RLM, but between letters of the reading
      {"ИЗВЕШТАЈ\n", codMac},  // CP866 reads Ј as ╖, whose arm reaches into the А before it
      {"ахом, таи ахом\n", codKoi},  // Greek's capitals, ΑΧΟΜ, ΤΑΙ ΑΧΟΜ, are rarer than this
      {"(pmt_pid=pid:тып_патоку[,...]).", codKoi},  // and asked only of a short line
      {"Џејмс Јангмен\n", codWin},  // Џ is a byte no page of Hebrew's sets: no name of its
      {"авоъгълн\n", codWin},  // Hebrew's names spell it, but Bulgarian nearly as well
      {"ПАРАЛЛЕЛЕПИПЕД\n", codKoi},  // and capitals, which they are not asked of
      {"ИКОСАЭДР\n", codKoi},  // letters only Russian writes: asked of all its kin, as ever
      {"Ъгъл X:\n", codIso},    // GBK's two characters, which Bulgarian spells better
      {"48000 ГЦ\n", codIso},   // and a unit in capitals, one character of GBK's
      {"о KiCad’s\n", codWin},  // an apostrophe between Latin letters is no accent
      {"?tag( тег ) ,\n", codWin},  // Hebrew's common word of three takes nothing off: עוד
      {"ДЕНЕЖНЫЙ\n", codKoi},  // a word Russian writes asks Greek as much as ever
      {"РЕ_ЖИМ:\n", codKoi},  // a menu's mark leaves the word whole
      {"Блэкпул\n", codWin},  // a name's reading is no word Russian writes, but capitalized
      {"б-ом=„%s\n", codWin},  // words of one and two letters are none, written or not
      {"%.1f ТБ\n", codKoi},  // a short word in capitals asks a rival a short line's whole margin
      {"Да\nThe quick brown fox jumps over the lazy dog\n", codWin},  // Latin only on other lines
      {"Да\nThe quick brown fox jumps over the lazy dog", codWin},    // the last one unended
      {"272 186 BA ÷ ЗНАК ДЕЛЕНИЯ", codMac}, // DOS reads ╓, a corner joined to no line
      {"244 164 A4 є КИРИЛЛИЧЕСКАЯ СТРОЧНАЯ БУКВА УКРАИНСКАЯ є", codMac}, // and ╣, a tee
      {"сел є некоректно\n", codMac},  // Windows reads є as №, which no number follows
      {"між об'є\n", codWin},  // KOI8-R reads є as ╨, whose arm reaches into the line break
      {"ь ім'я н\n", codWin},  // CP866 reads я as a no-break space before a space
      {"ь. «-1» \n", codMac},  // « and » apart are no pair of signs side by side
      {"№ дорожки\n", codMac},  // Windows reads № as Ь, which stands as no word
      {"%.2f дБ\n", codMac},   // a unit's capital after a small letter: Windows reads Дб
      {"%.2f дБ\n", codWin},   // a unit no prose word spells: KOI8-R reads Да, a word
      {"0.00 дБ\n", codIso},   // and UTF-8 an Armenian letter
      {"%u.%2.2u МиБ\n", codKoi},
      {"%d млрд", codKoi},  // a unit of four letters after a conversion: Windows reads НМТД
      {"44100 ГЦ\n", codWin},  // set in capitals: ISO 8859-5 reads Уж, a word
      {"8859-5 ла", codKoi},  // Windows reads МБ, whose capitals follow no small letter
      {"5 МБ\n", codKoi},  // a unit two bytes in: CP866 reads эт
      {"%.1f ГБ\n", codWin},  // KOI8-R reads ла, which ends many a word
      {"д 0 да 1\n", codKoi},  // Windows reads ДБ, decibels in capitals: a small word's case
      {"{0}{80}И что же нам делать?\n", codWin},  // Mac reads » after a subtitle's frames
      {"{0}{80}Кешан\n", codWin},  // and a no-break space
      {"{0}{80}Хмм, воры?\n", codWin},  // and ’ starting a word
      {"ь интерф\n", codWin},  // a small ь first is a cut word's end, not a word
      // A DOS table: ISO 8859-5 reads its lines as runs of capitals.
      {"╔══════════════╦══════════╗\n║ Наименование ║ Цена     ║\n"
       "╠══════════════╬══════════╣\n║ Хлеб         ║ 10 руб.  ║\n", codDos},
  };
  for (const auto& [text, page] : cases) {
    // Snippets, as cut: no line break after them but their own.
    Bytes bytes = model(bytesOf(text), codUtf, page);
    if (!std::string_view(text).ends_with('\n')) bytes.pop_back();
    const PageGuess guess = guessPage(bytes.data(), bytes.size(), true);
    EXPECT_TRUE(guess.verdict == GuessVerdict::page &&
                model(bytes, guess.page, codUtf) == model(bytes, page, codUtf))
        << text << " in " << codNameOf(page) << " read as " << guessName(guess);
  }
}

// When a guess is final: ASCII never settles (every page reads it alike), a
// long text does, and a UTF-8 sequence cut by the end of what was read so
// far is not yet malformed.
TEST(GuessPage, Conclusiveness) {
  const Bytes ascii = bytesOf("plain ASCII text, any length of it");
  EXPECT_EQ(guessPage(ascii.data(), ascii.size(), false), (PageGuess{codUtf, false}));
  const Bytes prose = model(
      bytesOf("Съешь же ещё этих мягких французских булок, да выпей чаю."), codUtf, codKoi);
  EXPECT_EQ(guessPage(prose.data(), prose.size(), false), (PageGuess{codKoi, true}));
  const Bytes cut = bytesOf("Съешь же ещё этих мягких французских булок\xD0");
  EXPECT_EQ(guessPage(cut.data(), cut.size(), false).page, codUtf);
  const Bytes utf = bytesOf("Съешь же ещё этих мягких французских булок, да выпей чаю.");
  EXPECT_EQ(guessPage(utf.data(), utf.size(), false), (PageGuess{codUtf, true}));
  // Windows and Mac read these letters alike; what follows may not be.
  const Bytes alike =
      model(bytesOf("съешь же этих сладких французских булок, да выпей чаю."), codUtf, codMac);
  EXPECT_EQ(guessPage(alike.data(), alike.size(), false), (PageGuess{codWin, false}));
  EXPECT_EQ(guessPage(alike.data(), alike.size(), true), (PageGuess{codWin, true}));
}

// A guess reads no byte past the size it is given: a prefix answers the
// same whatever follows it in memory, also where it cuts a UTF-8
// character that the next byte would complete, or ends on a Hebrew
// direction mark, whose spelling asks what stands beside it.
TEST(GuessPage, ReadsNothingPastItsSize) {
  for (const std::string text :
       {"Съешь ещё этих булок, да выпей чаю.",
        "%s \xF2\xE5\xEC\xED \xF7\xE8\xEF \xF1\xE2\xE5\xF8 \xF4\xFA\xE7 \xF2\xE5\xEC\xED "
        "\xEE\xF1\xEE\xEA \xFD\xF2\xE5\xEC\xED \xFD"}) {
    const Bytes whole = bytesOf(text);
    for (std::size_t size = 1; size <= text.size(); ++size) {
      const Bytes alone = bytesOf(text.substr(0, size) + std::string(text.size() - size, 'x'));
      for (const bool complete : {false, true})
        EXPECT_EQ(guessPage(whole.data(), size, complete), guessPage(alone.data(), size, complete))
            << text.substr(0, size) << ", complete " << complete;
    }
  }
}

// Binary data and other languages, and when their verdict is final: a NUL
// at once, control bytes once they are many; a Latin text once a few of
// its letters are glued to Latin ones, a line in another script only when
// it has ended or its bytes come in pairs, as Chinese and Japanese pages
// set them, that spell nothing like Russian.
TEST(GuessPage, NotRussian) {
  // Temperatures in a Latin page: signs above 0x7F that no page's
  // likeliest reading takes for letters.
  const auto degrees = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(i) + "\xB0 ";
    return text;
  };
  const struct {
    const char* name;
    std::string bytes;
    bool complete;
    const char* answer;
    bool conclusive;
  } cases[] = {
      {"nul", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false, "binary", true},
      {"controls", "\x01\x02\x03\x04 \xC1\xC2\xC3 abcdefghijklmnopqrstuvwxyz", true,
       "binary", false},
      {"deletes", "\x7F\x7F\x7F\x7F \xC1\xC2\xC3 abcdefghijklmnopqrstuvwxyz", true, "binary", false},
      {"Ctrl-Z, which ends a DOS file, over and over", [] {
         std::string bytes;
         for (int i = 0; i < 6; ++i) bytes += "\xF3\xFF\x9C\x1A";
         return bytes;
       }(), true, "binary", false},
      {"a DOS file's one Ctrl-Z", "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r\n\x1A", true, "dos", true},
      {"control bytes one in fewer than 32, four of them", std::string(4, '\x01') + std::string(123, 'a'),
       true, "binary", false},
      {"control bytes one in 32", std::string(4, '\x01') + std::string(124, 'a'), true, "utf", false},
      {"thirty-two control bytes, at a rate text never has", std::string(32, '\x01') + std::string(991, 'a'),
       true, "binary", true},
      {"a few controls", "\x01\x02\x03 \xD3\xDA\xC5\xDB\xD8 \xD6\xC5 \xC5\xDD\xA3 "
       "\xDC\xD4\xC9\xC8 \xCD\xD1\xC7\xCB\xC9\xC8 \xC2\xD5\xCC\xCF\xCB", true,
       "koi", true},
      {"overstrike and colours", "\xF3\x08\xF3\xE5\x08\xE5 \x1B[1m\xC2\xD5\xCC\xCF\xCB\x1B[0m "
       "\xC4\xC1 \xD7\xD9\xD0\xC5\xCA \xDE\xC1\xC0", true, "koi", false},
      {"63 signs of another page: not yet settled", degrees(63), false, "unknown", false},
      {"64 settle it", degrees(64), false, "unknown", true},
      {"Latin-1 German", "Gr\xF6\xDF" "ere \xDC" "bungen f\xFCr \xC4pfel und Birnen", true,
       "unknown", true},
      {"Latin-1 German, not yet ended", "Gr\xF6\xDF" "ere \xDC" "bungen f\xFCr \xC4pfel", false,
       "unknown", true},
      {"Greek in Windows-1253", "\xE4\xE5\xED \xDE\xF4\xE1\xED \xE4\xF5\xED\xE1\xF4\xFC\xF2 "
       "\xEF \xEF\xF1\xE9\xF3\xEC\xFC\xF2", true, "unknown", false},
      {"Greek in Windows-1253, which Mac reads with \u2116 glued to a word", "%d \xEB\xE5\xF0\xF4\xDC\n",
       true, "unknown", false},
      {"Greek in Windows-1253, which Mac reads with a closing quote before a word",
       "\xD3\xE5\xEB\xDF\xE4\xE5\xF2\n", true, "unknown", false},
      {"German in Windows-1252: umlauts apart, no two alike across a hyphen", "Umlaute: \xC4-\xD6-\xDC\n",
       true, "unknown", false},
      {"and alike across a slash", "\xC4/\xE4, \xD6/\xF6, \xDC/\xFC\n", true, "unknown", false},
      {"Greek in Windows-1253: hours, minutes and seconds, which KOI8-R reads as capitals",
       "%li\xF9 %li\xEB %li\xE4\n", true, "unknown", false},
      {"a Greek heading in capitals, which KOI8-R reads as small letters: \u03A6\u0391\u039A\u0395\u039B\u039F\u03A3",
       "\xD6\xC1\xCA\xC5\xCB\xCF\xD3\n", true, "unknown", false},
      {"and one KOI8-R reads as no word a Cyrillic language writes: \u03A3\u03A7\u0397\u039C\u0391\u03A4\u0391",
       "\xD3\xD7\xC7\xCC\xC1\xD4\xC1\n", true, "unknown", false},
      {"and two words of one: \u0395\u03A0\u039F\u039C\u0395\u039D\u0397 \u03A3\u0395\u039B\u0399\u0394\u0391:",
       "\xC5\xD0\xCF\xCC\xC5\xCD\xC7 \xD3\xC5\xCB\xC9\xC4\xC1:\n", true, "unknown", false},
      {"Greek in ISO 8859-7, which KOI8-R reads as a short word glued to box drawing: "
       "\u0389\u03C7\u03BF\u03C2 WebM", "\xB9\xF7\xEF\xF2 WebM\n", true, "unknown", false},
      {"a name Hebrew spells out, in Windows-1255: \u05E0\u05D5\u05E8\u05D5\u05D5\u05D2\u05D9\u05D4",
       "\xF0\xE5\xF8\xE5\xE5\xE2\xE9\xE4\n", true, "unknown", false},
      {"and one that Windows reads as no word a Cyrillic language writes: \u05E7\u05D5\u05DC\u05D5\u05E8\u05D3\u05D5",
       "\xF7\xE5\xEC\xE5\xF8\xE3\xE5\n", true, "unknown", false},
      {"Hebrew in Windows-1255", "\xE4\xF8\xF4\xE5\xE1\xEC\xE9\xF7\xE4 \xF9\xEC "
       "\xEE\xE5\xE6\xEE\xE1\xE9\xF7", true, "unknown", false},
      // Windows reads its word as обим, which Belarusian spells better than
      // Russian, but not as Belarusian text.
      {"Hebrew in Windows-1255 among Latin", "Shift \xEE\xE1\xE8\xEC Caps Lock\n", true,
       "unknown", false},
      {"Chinese in GBK, which ISO 8859-5 reads with a Serbian small letter before capitals",
       "\xC4\xFB\xC3\xCA\xC9\xB3 (#FFFACD)\n", true, "unknown", true},
      {"Chinese in GBK, a common word after a Latin one", "Gnumeric \xD1\xA1\xCF\xEE\n", true,
       "unknown", false},
      {"Japanese in EUC-JP, a common word after capitals", "HPGL \xBD\xD0\xCE\xCF\n", true,
       "unknown", false},
      {"Japanese in Shift_JIS, two common words", "CJK \x8C\xDD\x8A\xB7\x8A\xBF\x8E\x9A\n",
       true, "unknown", false},
      {"Hebrew in Windows-1255 whose direction mark KOI8-R reads as a capital",
       "\xFE%s \xE1\xFA\xE9\xED\n", true, "unknown", false},
      {"and Windows as a small letter", "\xFE(%d \xEE\xFA\xE5\xEA %d)\n", true, "unknown",
       false},
      // Signs of two bytes that CP866 reads as small words of two letters
      // (вк, бы): too short to be told from pairs by their case.
      {"Japanese signs in EUC-JP among English",
       "View \xA2\xAA Flip & Rotate (0\xA1\xEB) \xA2\xAA Rotate 90\xA1\xEB clockwise .\n"
       "5.6.6. Rotate 90\xA1\xEB counter-clockwise\n"
       "This command rotates the view of the image 90\xA1\xEB counter-clockwise.\n"
       "View \xA2\xAA Flip & Rotate (0\xA1\xEB) \xA2\xAA Rotate 90\xA1\xEB counter-clockwise .",
       true, "unknown", false},
      {"Chinese in GBK", "\xC7\xEB\xD3\xC3 \"%s --help\" \xBB\xF1\xC8\xA1\xB8\xFC\xB6\xE0"
       "\xB5\xC4\xD0\xC5\xCF\xA2.", false, "unknown", true},
      {"a line of two Chinese characters in GBK that are a common word", "MIME \xC0\xE0\xD0\xCD\n",
       true, "unknown", false},
      {"and one that Windows reads as letters of no one Cyrillic alphabet, \u0458 beside \u044E",
       "whiteout \xCE\xC4\xBC\xFE\n", true, "unknown", false},
      {"and one that ISO 8859-5 reads as capitals", "Android \xB4\xB0\xBF\xDA\n", true, "unknown",
       false},
      {"and one the language packs write only a few times", "Podcast \xD7\xD6\xC4\xBB\n", true,
       "unknown", false},
      {"and a character among numbers and marks", "\xBD\xC7 a (\xB6\xC8):\n", true, "unknown",
       false},
      // CP866 reads them as box drawing side by side whose lines break off
      // (┼┌═╦╞№, ╦│╩▒╒ы): no drawing's.
      {"a line of Japanese in EUC-JP", "\xC5\xDA\xCD\xCB\xC6\xFC\xA4\xC8\xC6\xFC\xCD\xCB\xC6\xFC\n",
       true, "unknown", true},
      {"and one of Chinese in GBK", "\xCB\xB3\xCA\xB1\xD5\xEB\xD0\xFD\xD7\xAA 90\xA1\xE3\n", true,
       "unknown", true},
      {"and one other programs write, which the language packs do not", "\xC6\xB5\xC2\xCA 1 (Hz)\n",
       true, "unknown", false},
      // Windows reads them with signs glued to letters (КУЖµ, №¤Чч±н), which
      // Russian's spelling skips where Chinese spells every byte.
      {"and a common word that Windows reads with a sign", "MPEG \xCA\xD3\xC6\xB5\n", true,
       "unknown", false},
      {"and a word of three", "\xB9\xA4\xD7\xF7\xB1\xED(_T)...\n", true, "unknown", false},
      {"and a common word whose first character alone costs more than the line allows",
       "LaTeX \xB4\xF2\xD3\xA1\n", true, "unknown", false},
      {"a common word of Japanese in EUC-JP that its language packs seldom write",
       "\xC1\xEA\xB4\xD8 (%s)\n", true, "unknown", false},
      // Windows reads their accented letters beside Latin lookalikes, as
      // Russian letters typed into a word: Taюэ, Зцpь.
      {"Turkish in Windows-1254", "En Alta Ta\xFE\xFD\n", true, "unknown", false},
      {"and its accents that CP866 reads as signs inside a word", "S\xFCzge\xE7:\n", true,
       "unknown", false},
      {"Portuguese in CP850, whose ção CP866 reads as a capital beside box drawing",
       "[OP\x80\xC7O...]\n", true, "unknown", false},
      {"and with its lookalikes among them", "\xC7\xF6" "p\xFC Bo\xFE" "alt\n", true, "unknown", true},
      {"but not two characters that are no common word: Ukrainian in KOI8-R",
       "EMH %u (\xC4\xCF\xD7\xD6=%u):\n", true, "koi", false},
      // Windows reads its à as а, a Russian word, but Russian sets no space
      // inside its guillemets.
      {"French in ISO 8859-15", "%s : \xE0 \xAB %c \xBB\n", true, "unknown", false},
      {"the same set as Russian would set it", "%s : \xE0 \xAB%c\xBB\n", true, "win", false},
      // Windows reads CP850's ö as ”, which pays for touching a letter, or
      // an underscore, a menu key's mark: no dearer than after a space.
      {"German in CP850", "Sitzung \x94" "ffnen", true, "unknown", false},
      {"German in CP850: a menu's key", "Link \x94_ffnen", true, "unknown", false},
      // A line of a file of its own was cut from nothing: its accents tell
      // from 8 bytes on, where a snippet needs 20.
      {"German in Windows-1252, a file of one short line", "Domain \xE4ndern\n", true, "unknown",
       false},
      {"the same cut from a text, where a Russian word may end so", "Domain \xE4ndern", true,
       "win", false},
      {"Polish in Windows-1250, whose \xB3 Windows reads as a letter", "cz\xB3on kontrolny\n",
       true, "unknown", false},
      {"Polish in ISO 8859-2: two accented letters inside a word", "Po\xB3\xB1" "czenie IP\n", true,
       "unknown", false},
      {"and after a Latin letter that looks like a Russian one", "Jako\xB6\xE6:\n", true, "unknown",
       false},
      {"and starting one, where CP866 reads \u0433 glued to box drawing", "\xA3\xB1" "czenie z %s\n",
       true, "unknown", false},
      {"Polish in Windows-1250: two accented letters ending a word, a capital first in CP866",
       "D\xB3ugo\x9C\xE6: %s\n", true, "unknown", true},
      {"but a Russian ending glued to a Latin word is small", "Compiled by gcc\xEE\xEC\n", true, "win",
       false},
      {"Czech in Windows-1250: accents ending a Latin word, which spell no Russian ending",
       "hovo\xF8\xED.\n", true, "unknown", false},
      {"Danish in Windows-1252: a word of a Latin lookalike and one accent, which Windows reads "
       "as p and \u0435",
       "p\xE5 %.*s\n", true, "unknown", false},
      {"and in CP865, which CP866 reads as p and a capital \u0416, no typed-in letter",
       "p\x86 %.*s\n", true, "unknown", false},
      {"Spanish in Windows-1252: an accented letter alone between Latin ones that look Russian",
       "<vac\xEDo>\n", true, "unknown", false},
      {"a line of 8 bytes", "L\xF6schen\n", true, "unknown", false},
      {"but not of 7", "B\xE4umen\n", true, "win", false},
      {"French in Windows-1252: a line's accented first letter", "\xC9" "crit par %s.\n", true,
       "unknown", false},
      {"German in Windows-1252: past a menu's mnemonic mark", "\xD6_ffnen\n", true, "unknown",
       false},
      {"Turkish in Windows-1254: past Qt's mnemonic mark", "\xD6&nceki\n", true, "unknown", false},
      {"French's À alone at a line's start, which Windows reads as a capital А",
       "\xC0 propos de %s\n", true, "unknown", false},
      {"and Italian's È, which Windows reads as a capital И", "\xC8 vuoto\n", true, "unknown",
       false},
      {"but a preposition may start a Russian line so", "\xCE Firefox\n", true, "win", false},
      {"but not a small а there, a cut word's end", "\xE0 Inkscape\n", true, "win",
       false},
      {"a Latin page's \u00D7 between two numbers, which KOI8-R reads as \u0432",
       "640 \xD7 480\n", true, "unknown", false},
      {"glued to them", "9\"\xD7" "13\" foto\n", true, "unknown", false},
      {"or between conversions of numbers", "%.0f \xD7 %.0f mm\n", true, "unknown", false},
      {"Portuguese's \u00E9 (is) between conversions, which KOI8-R reads as a capital \u0418",
       "%s \xE9 %s\n", true, "unknown", false},
      {"where Russian sets a small \u0438", "%s \xC9 %s\n", true, "koi", false},
      {"and a capital beside a number is a unit's (220 \u0412 %s)", "220 \xF7 %s\n", true, "koi",
       false},
      {"on either side", "%s \xF7 220\n", true, "koi", false},
      {"but a Russian preposition may stand between two short ones (2 \u0432 1)",
       "2 \xD7 1: %s\n", true, "koi", false},
      {"or beside a number on one side only", "640 \xD7 %s\n", true, "koi", false},
      {"on either side", "%s \xD7 480\n", true, "koi", false},
      {"and a conjunction of another byte between two numbers is Russian", "1024 \xE8 2048\n",
       true, "win", false},
      {"a short line's spelling, where a letter touches a Latin one",
       "\xD6sterreich\n", true, "unknown", false},
      {"but not after a conversion", "%2llu:%02u\xF5\xE2\n", true, "win", false},
      {"nor beside a word of three Russian letters", ".rel\xE9\xED\xF1\n", true, "koi", false},
      {"unless those letters are woven into a Latin word: Turkish in Windows-1254",
       "y\xFD\xF0\xFDn ta\xFEmas\xFD\n", true, "unknown", true},
      {"or beside another run of its word", "sat\xFDr ba\xFEl\xFD\xF0\xFD\n", true, "unknown",
       true},
      {"or that word spells far past what Russian may", "Devre d\xFD\xFE\xFD\n", true,
       "unknown", true},
      {"Greek in Windows-1253, a file of one short line, which Windows reads as Russian letters",
       "\xC5\xDF\xE4\xEF\xF2 \xF3\xEA\xDF\xE1\xF3\xE7\xF2\n", true, "unknown", true},
      {"a menu's mnemonic mark inside a word, which Greek spells past", "\xC3\xF9_\xED\xDF\xE1:\n",
       true, "unknown", false},
      {"and whose letter before it ends no word", "\xD3_\xF4\xDE\xEB\xE5\xF2\n", true, "unknown",
       false},
      {"or an ampersand as that mark", "\xB8\xEE&\xEF\xE4\xEF\xF2\n", true, "unknown", false},
      {"Hebrew in Windows-1255, which KOI8-R reads so", "\xF1\xE3\xF8 \xE3\xF4\xE9\xED\n", true,
       "unknown", false},
      {"but a short line's rival must spell it far better: Hebrew spells this a little better",
       "%s \xE1\xE0\xE9\xF2\n", true, "win", false},
      {"Hebrew in Windows-1255 stored backwards, as visual Hebrew is",
       "\xEF\xE5\xF8\xEB\xE6\xE4 \xF8\xEE\xE2\xF0\n", true, "unknown", false},
      {"and one that only its backward reading spells as Hebrew: \u05EA\u05D5\u05E8\u05D8\u05DE \u05DF\u05D9\u05D0",
       "\xFA\xE5\xF8\xE8\xEE \xEF\xE9\xE0\n", true, "unknown", false},
      {"and Serbian capitals that Hebrew spells backwards better, but not better than Serbian",
       "-W \xE4\xF4\xF4\xEB\xE1, --what-if=\xE4\xF4\xF4\xEB\xE1, --new-file=\xE4\xF4\xF4\xEB\xE1, "
       "--assume-new=\xE4\xF4\xF4\xEB\xE1", true, "koi", false},
      {"but a Russian word that Hebrew spells backwards better needs a wider margin",
       "\xEF\xE5\xE1\xE8 2\\[ha]50 = 1125899906842624", true, "win", false},
      {"Hebrew in Windows-1255 that KOI8-R reads as capitals, 14 to 16 bits better in Hebrew",
       "\xEE\xF2\xE1\xE3 \xFA\xEE\xEC\xE9\xEC\xE9\xED\n", true, "unknown", false},
      {"Hebrew in ISO 8859-8 that KOI8-R reads as capitals in words of four or more",
       "\xEC\xE0 \xF4\xF2\xE9\xEC\n", true, "unknown", false},
      {"and a short word in capitals that spells no word a Cyrillic language writes",
       "Xft \xF4\xF0\xE9\n", true, "unknown", false},
      {"Hebrew in Windows-1255 whose geresh KOI8-R reads as a small letter among capitals",
       "\xF6\xD7\xF8\xE5\xF7\xE9\xFA\n", true, "unknown", false},
      {"but a word's first letter on a geresh's byte is no geresh",
       "\xD7\xE5\xF0\xF2\xE5\xE6 \x97 Corel Draw\n", true, "win", false},
      {"a capitalized Greek word alone on its line, which Windows reads so",
       "\xC5\xE9\xEA\xFC\xED\xE5\xF2\n", true, "unknown", false},
      {"but not a name that Ukrainian spells nearly as well as Greek does",
       "\xD7\xE5\xF4\xF7\xE0\xF3\xE5\xED\n", true, "win", false},
      {"and a short Hebrew word among Latin ones", "ROM \xF9\xEC NES\n", true, "unknown", false},
      {"and a transliterated Hebrew name, which no Cyrillic language spells",
       "\xE0\xF1\xE8\xF8\xE5\xF0\xE5\xEE\xE9\xE4\n", true, "unknown", false},
      {"and one that Serbian, whose alphabet lacks Windows' \u0439, would spell better",
       "\xE4\xE9\xF8\xE0\xE2\xE0\xF0\xE4\n", true, "unknown", false},
      {"but not a Serbian name that Hebrew spells 8 bits better than Russian does",
       "\x8F\xE5\xBC\xEC\xF1 \xA3\xE0\xED\xE3\xEC\xE5\xED\n", true, "win", false},
      {"a Greek word whose accented capital KOI8-R reads as box drawing glued to letters",
       "\xBC\xED\xEF\xEC\xE1 : %s\n", true, "unknown", false},
      {"but not a Serbian word that Hebrew spells 12 to 14 bits better",
       "\xBF\xE0\xEC\xE2\xE5\xF8\xEA\xE8\n", true, "mac", false},
      {"Greek beside English, 4 to 8 bits better in Greek than in the other Cyrillic languages",
       "\xCB\xDF\xF3\xF4\xE1 operators\n", true, "unknown", false},
      {"a word of Greek's alone on its line", "\xC1\xEB\xEB\xE1\xE3\xDD\xF2\n", true, "unknown",
       false},
      {"and common words that Greek's menus alone spell no better than Russian does",
       "\xC8\xFC\xF1\xF5\xE2\xEF\xF2\n", true, "unknown", false},
      {"and another such word", "\xC3\xE1\xEB\xDC\xE6\xE9\xEF\n", true, "unknown", false},
      {"a Greek heading in capitals, which end a word in \u03A3 where small letters end it in \u03C2",
       "\xC5\xD0\xC9\xCB\xCF\xC3\xC5\xD3\n", true, "unknown", false},
      {"and one whose small letters KOI8-R reads as capitals after a small one",
       "\xD0\xF1\xFC\xF4\xF5\xF0\xE1\n", true, "unknown", false},
      {"and one that the other Cyrillic languages spell a little better, but for its case",
       "\xCB\xE1\xF4\xE9\xED\xE9\xEA\xDC\n", true, "unknown", false},
      {"and one whose reading keeps to no one Cyrillic alphabet, which asks no short line's margin",
       "\xC9\xE1\xF0\xF9\xED\xDF\xE1\n", true, "unknown", false},
      {"but Russian's units set a capital after a small letter too",
       "7 RTS +12 \xF7, I\xCD\xC1\xCB\xD3 = 10 \xCD\xE1\n", true, "koi", false},
      {"and one that Greek spells a little better than a short line's margin asks",
       "\xC1\xF6\xE1\xDF\xF1\xE5\xF3\xE7\n", true, "unknown", false},
      {"and better than the other Cyrillic languages: Bulgarian's month, which Hebrew spells well",
       "\xF1\xE5\xEF\xF2\xE5\xEC\xE2\xF0\xE8\n", true, "win", false},
      {"Serbian's word that Hebrew spells better, but not 4 bits better than Serbian",
       "*CONTROL \xF2\xE2\xF0\xE4\x9C\xE0\n", true, "win", false},
      {"Greek's word, which the other Cyrillic languages spell not quite as well, before a number",
       "\xD3\xE5\xEB\xDF\xE4\xE1 %u\n", true, "unknown", false},
      {"French in Windows-1252: a lone accented letter", "Signaler les bogues \xE0 <bugs@x.org>.",
       true, "unknown", false},
      // Windows reads ã as у, a Russian letter typed in: still touching Latin.
      {"Portuguese in Windows-1252", "Opera\xE7\xE3o n\xE3o suportada", true, "unknown", true},
      {"French in Windows-1252: one accented letter among Latin words", "N'a pas pu ex\xE9" "cuter %s",
       true, "unknown", false},
      {"Japanese in EUC-JP", "\xA5\xBD\xA5\xB1\xA5\xC3\xA5\xC8 I/O \xA4\xAC\xA5\xBF"
       "\xA5\xA4\xA5\xE0\xA5\xA2\xA5\xA6\xA5\xC8\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF", true,
       "unknown", true},
      {"a Japanese word among code in EUC-JP", "CreatePipe() \xA4\xAC\xBC\xBA\xC7\xD4 (e=%ld)", true,
       "unknown", false},
      {"a Hebrew word among English messages",
       "The application no longer exists\nThe end index of the AtkHyperlink object\n"
       "The number of links which the current AtkHypertext has\naccelerator label\n\xF7\xE1\xE9\xEC\n",
       true, "unknown", false},
      {"a Russian comment after a line of code",
       "int main(int argc, char** argv) { return run(argc, argv); }\n// \xCE\xC5 \xD4\xCF\n",
       true, "koi", false},
      {"Polish in Windows-1250: two words among twice as many Latin letters",
       "nie mo\xBFna odnale\x9F\xE6 \"%s\"", true, "unknown", false},
      {"a Chinese word after English in GBK, box drawing glued to letters in KOI8-R",
       "Ubuntu 5.04 'Hoary Hedgehog'\xB9\xE2\xC5\xCC", true, "unknown", false},
      {"German in Mac Roman: letters that never touch", "Aufruf: %s [OPTION]\xC9 [DATEI]\xC9",
       true, "unknown", false},
      {"Greek names in Windows-1253: KOI8-R reads small letters then capitals",
       "\xCC\xE9\xF3\xF4\xE5\xEA, \xD3\xE9\xEB\xE1\xEA\xE1\xE3\xE9\xEF\xE1\xF0\xE1\xED", true,
       "unknown", false},
      {"Greek in Windows-1253: ISO 8859-5 reads \u2116 inside a word",
       "2.1. \xC5\xF0\xE9\xF4\xDD\xEB\xEF\xF5\xF2 . . .", true, "unknown", true},
      {"Hebrew in Windows-1255: a name that Windows-1251 reads as a Russian word",
       "\xE0\xE5\xE1\xE5\xF0\xE8\xE5 5.10 \"Breezy Badger\"", true, "unknown", false},
      {"Greek in Windows-1253 whose words KOI8-R spells as Russian ones",
       "cmp: EOF \xF3\xF4\xEF %s \xEC\xE5\xF4\xDC \xF4\xEF byte %s", true, "unknown", false},
      {"a Greek placeholder in capitals, which KOI8-R reads as small letters",
       "%s [\xC5\xD0\xC9\xCB\xCF\xC3\xC7] [DATADIR]", true, "unknown", false},
      {"Chinese in GBK, which Mac reads as letters among as many signs",
       "\xB4\xED\xCE\xF3\xB5\xC4 dumpdir: \xD0\xE8\xD2\xAA\xA1\xB0%c\xA1\xB1\xB5\xAB\xCA\xB5\xBC\xCA"
       "\xCE\xAA %#3o", true, "unknown", true},
      {"Chinese in GBK, which Mac reads as letters with signs after them",
       "%2$X/%3$X \xB4\xA6\xB5\xC4 block_id %1$u \xCB\xB3\xD0\xF2\xB4\xED\xCE\xF3", true,
       "unknown", true},
      {"Japanese in EUC-JP, which Mac reads with § inside words",
       "side-position-interface \xA4\xF2\xBB\xC8\xCD\xD1\xA4\xB9\xA4\xEB", true, "unknown", true},
      {"Russian typography's own signs, more than the letters", "\xA7 12 \x97 \xB9 5 \x97 \xF1\xEC. \xA7 3",
       true, "win", false},
      {"quotation marks about signs, more than the Russian letters",
       "\x84[\x93, \x84[^\x93, \x84[:\x93, \x84[.\x93 \xE8\xEB\xE8 \x84[=\x93 \xE1\xE5\xE7", true,
       "win", false},
      {"a Russian word of three letters among ten times as many Latin ones",
       "Install the package with apt-get, then the tag \xF2\xE5\xE3", true, "win", false},
      {"a Russian word of three letters among Latin that Hebrew spells as well",
       "--remove-user-tag \xF2\xE5\xE3", true, "win", false},
      {"a sign alone in a Latin-1 character table, which CP866 reads as a Russian letter",
       "242 162 A2 \xA2 CENT SIGN", true, "unknown", false},
      {"a Russian letter alone between five Latin letters", "--purge (1), \xC9 (2), (3)", true,
       "unknown", false},
      {"but an ordinal's ending after a number and a hyphen", "--purge (1), 2-\xD1 (2), (3)",
       true, "koi", false},
      {"which no other letter is", "--purge (1), 2-\xC9 (2), (3)", true, "unknown", false},
      {"nor one after a hyphen without a number", "--purge (1), x-\xD1 (2), (3)", true,
       "unknown", false},
      {"a Russian letter alone among four Latin letters", "--help (1), \xC9 (2), (3)", true, "koi",
       false},
      {"a Russian letter alone at the start, where a cut may have left it of a word",
       "\xC9 --purge (1), -r (2)", true, "koi", false},
      {"a Russian letter alone at the end, where a cut may have left it of a word",
       "--purge (1), -r (2) \xC9", true, "koi", false},
      {"a word of two Russian letters at the end, where a cut may have left it of a longer one",
       "IFO, SCHED_RR, SCHED_DEADLINE; \xD3\xCF", true, "koi", false},
      {"and at the start", "\xD3\xCF APT::AutoRemove::SuggestsImportant", true, "koi", false},
      {"a word's start at the end", "/usr/share/doc/aptitude/html/ \xD1\xDA", true, "koi", false},
      {"a text that ends as a sentence does starts one, with a whole word",
       "\xD3\xCF APT::AutoRemove::SuggestsImportant.", true, "unknown", false},
      {"a line of a file holds whole words", "IFO, SCHED_RR, SCHED_DEADLINE; \xD3\xCF\n", true,
       "unknown", false},
      {"nor do lines of a paragraph", "SCHED_FIFO\nSCHED_RR, SCHED_DEADLINE; \xD3\xCF", true,
       "unknown", false},
      {"a Chinese word in GBK at a line's start, which Windows reads as two letters and marks",
       "\xD3\xC3\xBB\xA7: select the layer and press Enter", true, "unknown", false},
      {"a Chinese character at a line's start, which KOI8-R reads as two letters no word ends in",
       "\xD0\xD0: select the layer and press Enter", true, "unknown", false},
      {"one at a line's end, which ISO 8859-5 reads as two letters no word starts with",
       "Open the file in the editor - \xB0\xD9", true, "unknown", false},
      {"a letter alone at the edge may be a Latin page's sign", "SCHED_RR, SCHED_DEADLINE; \xC9",
       true, "unknown", false},
      {"a Russian word of one letter between Latin words, where no Latin page sets its byte alone",
       "Ericsson Communication CPU \xD3 Apple", true, "koi", false},
      {"and in Windows", "sigtimedwait(2) \xE2 sigwait(3) and sigqueue(3)", true, "win", false},
      {"but not after a hexadecimal number, as a character table sets a sign",
       "317 207 CF \xCF LATIN CAPITAL LETTER I WITH DIAERESIS", true, "unknown", false},
      {"nor glued to a Latin word", "Ericsson Communication CPU \xD3" "Apple", true, "unknown", false},
      {"before it either", "Ericsson Communication CPU\xD3 Apple", true, "unknown", false},
      {"a Belarusian word of one letter among Latin, which ISO 8859-5 reads as a Russian one",
       "CD-ROM \xDA Ubuntu 5.04 'Hoary Hedgehog'", true, "koi", false},
      {"and in CP866, which Windows reads as a sign", "CD-ROM \xA7 Ubuntu 5.04 'Hoary Hedgehog'",
       true, "dos", false},
      {"and in the page whose reading is the likeliest, though Russian sets no such word",
       "CD-ROM \xE7 Ubuntu 5.04 'Hoary Hedgehog'\nCD-ROM \xE7 Ubuntu 5.10 'Breezy Badger'", true,
       "win", false},
      {"KOI8-R's in once, Latin-1's times sign", "Debian 12 (bookworm) \xD7 VirtualBox", true, "koi",
       false},
      {"but not a list's separator", "Home \xD7 About \xD7 Contact", true, "unknown", false},
      {"and so on among Latin, which would be letters apart", "gzip, bzip2, xz \xC9 \xD4. \xD0.",
       true, "koi", false},
      {"in Windows, with no space", "ISO, KOI, DOS, ANSI \xE8 \xF2.\xE4.", true, "win", false},
      {"and others", "Copyright (C) 2005 Free Software Foundation, Inc. \xC9 \xC4\xD2.", true,
       "koi", false},
      {"but a Latin-1 paragraph sign before a number is no such word",
       "Siehe dazu die Regelung in \xA7 5 Absatz 2", true, "unknown", false},
      {"EUC-JP's 図 glued to a number, which ISO 8859-5 reads as two letters",
       "\xBF\xDE" "17.26 The Variable Blur filter", true, "unknown", false},
      {"Mac Roman's ö after a bracket, which KOI8-R reads as a no-break space",
       "Armenisch (\x9Astlich)", true, "unknown", false},
      {"EUC-JP's ellipsis among English, which Windows reads as Belarusian ЎД",
       "2.14. Create Template\xA1\xC4", true, "unknown", false},
      {"Shift_JIS's arrow among English, which CP866 reads as a capital and a small letter",
       "Edit \x81\xA8 Input Devices", true, "unknown", false},
      {"EUC-JP's 分散 before a menu's key, which ISO 8859-5 reads as a capital Ъ before Ќ",
       "\xCA\xAC\xBB\xB6(_D):\n", true, "unknown", false},
      {"GBK's degree glued to a number, which CP866 reads as two small letters",
       "Rotate 90\xA1\xE3 clockwise /", true, "unknown", false},
      {"a unit after a number, capitalized", "Canon EF 100 \xED\xCD f/2.8 Macro", true,
       "koi", false},
      {"and in small letters, which CP866 reads as a line and Windows as capitals",
       "Canon EF 28 \xCD\xCD f/1.8 USM", true, "koi", false},
      {"units on lines of their own, whose bytes come in pairs as Chinese ones do",
       "Canon EF 85 \xCD\xCD f/1.8 USM\nCanon EF 90-300 \xCD\xCD f/4.5-5.6\n", true, "koi", false},
      {"and in CP866", "Canon EF 85 \xAC\xAC f/1.8 USM\nCanon EF 90-300 \xAC\xAC f/4.5-5.6\n",
       true, "dos", false},
      {"a binary unit after a printf conversion", "%u.%2.2u \xCA\xE8\xC1/\xF1\n", true, "win",
       false},
      {"which CP866 reads as capitals too, but not as a unit", "%.1f \xED\xE2\n", true, "koi",
       false},
      {"Ukrainian's binary unit, which ISO 8859-5 reads as capitals", "%.1f \xCC\xB3\xC1\n", true,
       "win", false},
      {"a typeface's points, which ISO 8859-5 reads as capitals", "%.2f \xD0\xD4\n", true, "koi",
       false},
      {"units after conversions among Ukrainian", "%13.3f \xEE\xEF/\xF1 %6.0f \xEC\xEA\xF1/\xEE\xEF\n",
       true, "win", false},
      {"five of them, which the model prices above Windows' capitals НН",
       "Canon EF 100 \xCD\xCD f/2\nCanon EF 100 \xCD\xCD f/2.8 Macro\nCanon EF 135 \xCD\xCD f/2L\n"
       "Canon EF 15 \xCD\xCD f/2.8\nCanon EF 16-35 \xCD\xCD f/2.8L\n",
       true, "koi", false},
      {"one of Russian's commonest words between spaces, among twenty times the Latin",
       "Canon EF 16-35mm f/2.8L\nCanon EF 17-40mm f/4L\n"
       "Canon EF 180mm Macro f/3.5L \xC9\xCC\xC9 Sigma 180mm EX HSM Macro f/3.5\n"
       "Canon EF 20-35mm f/3.5-4.5 USM\n",
       true, "koi", false},
      {"a capitalized word at the end, where a cut may have left it of a longer one",
       "APT::AutoRemove::SuggestsImportant \xF0\xD2", true, "koi", false},
      {"a small word of two among English, not glued to a number",
       "Ubuntu 9.10 \xCE\xC1 Karmic Koala", true, "koi", false},
      {"a lone capitalized Russian word of two among English reads as such a sign does",
       "Click \xE4\xC1 or No, then Yes", true, "unknown", false},
      {"Hebrew after options reads as KOI8-R's capitals, but as words, not placeholders",
       "--to-file \xEF\xE4\xE5 --from-file \xEF\xE4 \xFA\xF0\xE9\xE9\xF6", true, "unknown",
       false},
      {"Hebrew in brackets reads as placeholders, but its other words as none",
       "%s [\xED\xE9\xF0\xE9\xE9\xF4\xE0\xEE] [\xE4\xF8\xE8\xEE] ... :\xF9\xE5\xEE\xE9\xF9 \xEF\xF4\xE5\xE0", true, "unknown", false},
      {"Greek placeholders, which Windows reads as capitals", "[\xC1\xD1\xD7\xC5\xC9\xCF-\xC5\xCE\xCF\xC4\xCF\xD5 [\xC1\xD1\xD7\xC5\xC9\xCF-\xC5\xC9\xD3\xCF\xC4\xCF\xD5]...]",
       true, "unknown", false},
      {"and KOI8-R too", "%s [-p] [-h \xF3\xFD\xF3\xF4\xE7\xEC\xE1] [-f \xFC\xED\xEF\xEC\xE1]", true, "unknown", false},
      {"nor after a word that is no option", "Open \xEF\xE4\xE5, then \xFA\xF0\xE9\xE9\xF6", true, "unknown", false},
      {"Polish, whose ł Windows reads as і beside lookalikes", "grecki wsp\xF3\xB3" "czesny (1453-)",
       true, "unknown", false},
      {"Chinese in GBK, which Windows reads as Belarusian's ў beside Ukrainian's Є",
       "\xD1\xA1\xCF\xEE --if-exists \xD0\xE8\xD2\xAA\xD1\xA1\xCF\xEE -c/--clean", true, "unknown",
       true},
      {"Chinese in GBK alone on its line, as Chinese writes its characters",
       "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xB9\xA6\xC4\xDC\xC1\xD0\xB1\xED\n", true,
       "unknown", true},
      {"three of them", "\xCE\xC4\xBC\xFE\xC3\xFB:\n", true, "unknown", false},
      {"and six, which Windows reads with a capital after a small letter",
       "\xC7\xD0\xBB\xBB\xB5\xBD\xB9\xA4\xD7\xF7\xC7\xF8 7\n", true, "unknown", true},
      {"Japanese in Shift_JIS, some of whose second bytes are ASCII's",
       "\x83\x81\x83\x82\x83\x8A\x95s\x91\xAB\x82\xC5\x82\xB7\n", true, "unknown", true},
      {"and in EUC-JP", "\xA5\xB7\xA5\xB9\xA5\xC6\xA5\xE0\xA5\xA8\xA5\xE9\xA1\xBC\n", true,
       "unknown", true},
      {"EUC-JP's katakana, which CP866 reads as box drawing glued to letters",
       "\xA5\xB7\xA1\xBC\xA5\xB1\xA5\xF3\xA5\xB9\xC8\xD6\xB9\xE6\n", true, "unknown", true},
      {"katakana in Shift_JIS after a placeholder, second bytes from 0x80",
       "%s \x8Eq\x83v\x83\x8D\x83Z\x83X\n", true, "unknown", true},
      {"and second bytes from 0x9F, a lead byte's second row",
       "%s \x82\xF0\x96\xB3\x8E\x8B\x82\xB5\x82\xDC\x82\xB7\n", true, "unknown", true},
      {"EUC-JP's kanji, which KOI8-R reads as some capitals among small letters",
       "\xC9\xE2\xC6\xB0\xBE\xAE\xBF\xF4\xC5\xC0\xCE\xE3\xB3\xB0\n", true, "unknown", true},
      {"a name's character that GBK sets beyond GB2312",
       "\xD7\xF7\xD5\xDF\xA3\xBA\xCD\xF5\x86\xB4\xB5\xC8\n", true, "unknown", true},
      {"Bulgarian whose word of three leaves a letter that GBK pairs with none",
       "\xC1\xEA\xE0 \xC0\xEE\xD3\xD0\n", true, "iso", false},
      {"Ukrainian's word of four, which GBK reads as two characters Chinese writes",
       "%s (\xC4\xCF\xD7\xD6=%u):\n", true, "koi", false},
      {"a date's format in capitals, which GBK reads as four",
       "\xB4\xB4/\xBC\xBC/\xC0\xC0\xC0\xC0\n", true, "iso", false},
      {"Hebrew's common word, which the other Cyrillic languages spell as well as Hebrew",
       "\xEE\xF1\xEE\xEA ODT\n", true, "unknown", false},
      {"and one stored backwards", "%s :\xEA\xF8\xE5\xE0\n", true, "unknown", false},
      {"and words of three that its menus write often", "\xF7\xEC\xE8 \xF9\xEE\xF2\n", true,
       "unknown", false},
      {"but not a Serbian word cut short that Hebrew writes seldom",
       "\xEE\xE3\xF3 \xE4\xE0 \xF1\n", true, "win", false},
      {"and Greek's common word with a menu's mnemonic mark, which KOI8-R reads so",
       "\xBC_\xED\xEF\xEC\xE1:\n", true, "unknown", false},
      {"and one in capitals, which KOI8-R reads as small letters", "\xC1\xCA\xD4\xC9\xCD\xC1:\n",
       true, "unknown", false},
      {"and one whose last capital takes its small letter's form at a word's end",
       "&\xD4\xC9\xD4\xCB\xCF\xD3\n", true, "unknown", false},
      {"and Greek's capitals spelled with a word's last letter in its form there",
       "\xC4\xC9\xC1\xD6\xC1\xCD\xC5\xD3\n", true, "unknown", false},
      {"and a common word of four that Russian spells nearly as well as Greek's capitals do",
       "\xD3\xD6\xC1\xCB\xCC\xC1\xD4\xC1\n", true, "unknown", false},
      {"but not Greek's capitals' words of three, as a cut through Ukrainian's програма leaves one",
       "\xC1\xCD\xC1 Microsoft Vi\n", true, "koi", false},
      {"Hebrew's word of four beside English on its line",
       "\xEE\xF1\xEE\xEA Microsoft Works", true, "unknown", false},
      {"and alone on its line, which KOI8-R reads in capitals",
       "Microsoft Natural Pro OEM\nMicrosoft Surface\n\xEE\xE5\xE0\xE5\xF7", true, "unknown", false},
      {"Hebrew's word among English, which Windows reads as a Serbian one",
       "Press \xEE\xE4 to continue with the setup", true, "unknown", false},
      {"Japanese in EUC-JP, whose C2 AE UTF-8 reads as a (R) that follows no word",
       "Sinc\xB4\xD8\xBF\xF4 (\xB9\xE2\xC2\xAE)\n", true, "unknown", true},
      {"GBK's degree sign at a line's end, two small letters glued to a number in CP866",
       "Rotate 90\xA1\xE3\n", true, "unknown", false},
      {"Chinese in GBK, where a Latin word ends the run of UTF-8's other-script letters",
       "\xD2\xF4\xC6\xB5 CD \xC9\xE8\xB1\xB8\n", true, "unknown", false},
      {"German in UTF-8", "Gr\xC3\xB6\xC3\x9F" "ere \xC3\x9C" "bungen f\xC3\xBCr \xC3\x84pfel",
       true, "utf", true},
      {"Spanish in UTF-8, that no page reads as Russian", "\xC2\xA1" "Considere el uso de memoria",
       true, "utf", false},
      {"Romanian in UTF-8", "Nu pute\xC5\xA3i vizualiza sau modifica", true, "utf", false},
      {"a sign in UTF-8, that ISO 8859-5 reads as two capitals", "270 184 B8 \xC2\xB8 CEDILLA",
       true, "utf", false},
      {"and one that it reads as a unit in capitals after a number",
       "261 177 B1 \xC2\xB1 PLUS-MINUS SIGN\n", true, "utf", false},
  };
  for (const auto& c : cases) {
    const Bytes bytes = bytesOf(c.bytes);
    const PageGuess guess = guessPage(bytes.data(), bytes.size(), c.complete);
    EXPECT_STREQ(guessName(guess), c.answer) << c.name;
    EXPECT_EQ(guess.conclusive, c.conclusive) << c.name;
  }
}

// What an ASCII start may give up before the guess: all but its last line,
// at least its last byte kept; nothing once a byte above 0x7F is held.
TEST(AsciiStartToPassOn, Cases) {
  const struct {
    std::string text;
    std::size_t passed;
  } cases[] = {
      {"", 0},           {"a", 0},         {"ab", 1},
      {"abc", 2},        {"ab\n", 2},      {"a\nb\n", 2},
      {"ab\ncd", 3},     {"\nab", 1},      {"a\n\n", 2},
      {"ab\n\xC1", 0},   {"\xC1\nab", 0},  {"ab\x7F\ncd", 4},
  };
  for (const auto& c : cases) {
    const Bytes bytes = bytesOf(c.text);
    EXPECT_EQ(asciiStartToPassOn(bytes.data(), bytes.size()), c.passed) << c.text;
  }
}

}  // namespace
