/*
 * Assembles the grid's pages and character groups from constants into one set of tables and hands
 * out read-only references to it. Build fills the set and Get keeps it in a static, so the first
 * lookup pays for the building unless BuildNameEntryPages ran earlier. A caller turns its language
 * into a table number, fetches a page, and on an index page maps the chosen cell to a group number
 * for the kanji or Hangul lookup. Arguments out of range give an empty string or -1, and a group
 * of -1 passed on to a group lookup gives the empty string again.
 */
#include "menu/system/name_entry_pages.h"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace {

#include "menu/system/name_entry_jis.inc"

// A kanji group: its group number, the level-1 kanji its run starts with
// (the run ends where the next group's starts; the last group's with the
// last level-1 kanji) and the kanji added after the run.
struct KanjiGroupStart {
  int32_t group;
  char16_t first;
  std::u16string_view extra;
};

// Ideographic spaces hold the grid's shape: the ま row has only five kana, so five blanks follow
// and や starts the next row of ten.
constexpr std::u16string_view kHiragana =
    u"あいうえおぁぃぅぇぉかきくけこがぎぐげごさしすせそざじずぜぞたちつてとだぢづでどなにぬねのばびぶべぼはひふへほぱ"
    u"ぴぷぺぽまみむめも\u3000\u3000\u3000\u3000\u3000や\u3000ゆ\u3000よゃ\u3000ゅ\u3000ょらりるれろわをんっー";
constexpr std::u16string_view kKatakana =
    u"アイウエオァィゥェォカキクケコガギグゲゴサシスセソザジズゼゾタチツテトダヂヅデドナニヌネノバビブベボハヒフヘホパ"
    u"ピプペポマミムメモ\u3000\u3000\u3000\u3000\u3000ヤ\u3000ユ\u3000ヨャ\u3000ュ\u3000ョラリルレロワヲンッー";
// Blanks here must stay in step with the cell arithmetic in Build, which gives a group to the kana
// cells only.
constexpr std::u16string_view kKanaIndex =
    u"あいうえお\u3000\u3000\u3000\u3000\u3000かきくけこ\u3000\u3000\u3000\u3000\u3000さしすせそ\u3000\u3000\u3000"
    u"\u3000\u3000たちつてと\u3000\u3000\u3000\u3000\u3000なにぬねの\u3000\u3000\u3000\u3000\u3000はひふへほ\u3000"
    u"\u3000\u3000\u3000\u3000まみむめも\u3000\u3000\u3000\u3000\u3000や\u3000ゆ\u3000よ\u3000\u3000\u3000\u3000\u3000"
    u"らりるれろわ\u3000\u3000\u3000\u3000";
constexpr std::u16string_view kFullWidth =
    u"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ\u3000\u3000\u3000\u3000ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒ"
    u"ｓｔｕｖｗｘｙｚ\u3000\u3000\u3000\u3000０１２３４５６７８９\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000"
    u"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000";
// A consonant's position is its group number, so the order must match kHangulGroups.
constexpr std::u16string_view kConsonantIndex =
    u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ                                                                       ";
constexpr std::u16string_view kLettersDigits =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ    abcdefghijklmnopqrstuvwxyz    0123456789                    ";
// 147 characters without padding, so the last row holds seven cells.
constexpr std::u16string_view kCommonHanzi =
    u"一三上下不世中主之也了事二些人什他代以任但位作你使信先全公其出分利到制前力加化十原去又及只可合同后向和回因在地外"
    u"多大天太她好如子它定家小就工己已常年度很得心性情想意成我或所手把提政教文斯新方日明是最月有本果次正此比民法海然物"
    u"特理生用由的相看知立第等美老者而能自行表被西要起身通道那部都里重陽面高";
constexpr std::u16string_view kRussianLetters =
    u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ       абвгдеёжзийклмнопрстуфхцчшщъыьэюя       "
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ    abcdefghijklmnopqrstuvwxyz    ";
constexpr std::u16string_view kLatinLetters =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ    abcdefghijklmnopqrstuvwxyz    0123456789ÀÁÂÃÄÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜŸŒ   "
    u"àáâãäæçèéêëìíîïñòóôõöùúûüÿœ   ";
constexpr std::u16string_view kSymbols = u"!\"#$%&'()*+,-./:;<=>?[\\]^_{|}~@･";
// Keep the entries in the order their first kanji have in kLevel1Kanji, because Build searches
// forward only. A start kanji out of order would not be found: the group before it would run to
// the table's end and the later groups would keep just their extras. Numbers 36 and 38 are
// skipped, matching the blanks beside ゆ in the kana index.
constexpr KanjiGroupStart kKanjiGroupStarts[] = {
    {0, u'亜', u"曖贖誂檻"},
    {1, u'以', u"痍諍諫炒鼬訝曰隕"},
    {2, u'右', u"蠢疼鬱俯唸頷"},
    {3, u'荏', u"裔抉嚥婉焉槐裔冤"},
    {4, u'於', u"嗚凰謳掟奢驕惧貶囮朧"},
    {5, u'下', u"呵嗅乖偕傀徊邂孵篝鉤愕籠暈滓枷刮冑躱桿蛟愾喊悍"},
    {6, u'企', u"屓杞氣綺詭軋絆踵墟馭嬌矜悸穹筐"},
    {7, u'九', u"吼琥楔嘴剄穢檄霓卷虔眩"},
    {8, u'卦', u"涸辜哮淆煌皓逅傲哭媚毀渾穢眷"},
    {9, u'乎', u"嗟洒齋炸刹澤鑽塹懺竄棍恍窖"},
    {10, u'些', u"嗟洒齋炸刹澤鑽塹懺竄囁麾徨"},
    {11, u'仕', u"嗜摯峙愼痺嶌藉癪咒驟絨蹂紵瘴翔聳饒薔皺栞訶痺羞嶼"},
    {12, u'須', u"簀悴昴菫"},
    {13, u'世', u"贅簒殲賤薇喘"},
    {14, u'噌', u"甦踪颯謗仄"},
    {15, u'他', u"拿橙瀑佇恃瞞騙袂撓啖毯譚蓼"},
    {16, u'値', u"蛛躊鍮躇嘲疇誅"},
    {17, u'津', u"攫礫呟圓壺躓"},
    {18, u'亭', u"逞咥舐濤"},
    {19, u'兎', u"譫獰瞠咎爍棘彗祀咄丼贄滲眈睨吶"},
    {20, u'奈', u"靡"},
    {21, u'二', u""},
    {22, u'濡', u""},
    {23, u'禰', u""},
    {24, u'乃', u""},
    {25, u'巴', u"徘憊儚筐餞濱遙孕"},
    {26, u'匪', u"轢贔矮跪拉顰珀雹廣闊憫壽飄"},
    {27, u'不', u"腑巫渕彿訃"},
    {28, u'丙', u"屁邊璧舳"},
    {29, u'保', u"咆彷茫祠埃箒"},
    {30, u'摩', u"將儘"},
    {31, u'味', u""},
    {32, u'務', u""},
    {33, u'冥', u"瞑紆"},
    {34, u'摸', u"揉靄"},
    {35, u'也', u"揶憔藪鏃"},
    {37, u'愉', u"揄茹"},
    {39, u'予', u"憑拗涎萬"},
    {40, u'羅', u"儡埒爛烙辣"},
    {41, u'利', u"戮凛躙"},
    {42, u'瑠', u""},
    {43, u'令', u"瀝黎"},
    {44, u'呂', u""},
    {45, u'倭', u"罠嗤"},
};
// One string per initial consonant, 19 in all. kHangulGroupCount is 20, so the last slot of the
// built table stays empty.
constexpr std::u16string_view kHangulGroups[] = {
    u"가각간갇갈갉감갑값갓갔강갖같갚갛개객갠갤갬갭갯갰갱갸갹걀걔거걱건걷걸검겁것겄겉게겐겔겜겟겠겨격겪견결겸겹겼경곁계"
    u"고곡곤곧골곰곱곳공과관괄광괘괜괭괴굉교구국군굳굴굵굶굽굿궁궂궈권궜궤귀귄귓규균귤귱그극근글긁금급긋긍기긴길김깁깃"
    u"깄깅깊",
    u"까깎깐깔깜깝깥깨깬깰깼꺄꺅꺼꺽꺾껄껍껏껑께껴꼈꼬꼭꼴꼼꼽꽁꽂꽃꽈꽉꽝꽤꽥꾀꾸꾹꾼꿀꿇꿈꿉꿍꿔꿨꿰뀌뀐뀔뀝끄끅끈끊"
    u"끌끓끔끗끙끝끼끽낀낄낌낍낑",
    u"나낙낚난날낡남납낫났낭낮낯낳내낸낼냄냅냈냉냐냥너넋넌널넓넘넛넣네넥넨넬넷넸녀녁년념녔녕노녹논놀놈놋농높놓놔놨뇌뇨"
    u"뇽누눅눈눌눔눕눗눠뉘뉜뉴늉느늑는늘늙늠능늦늪늬니닉닌닐님닙닝",
    u"다닥닦단닫달닭닮닳담답닷당닻닿대댁댄댈댑댓댔댕더덕던덜덤덥덧덩덫덮데덱덴델뎀뎃뎅뎌도독돈돋돌돔돕돗동돛돠돼됏됐되"
    u"된될됨됩됬두둑둔둘둠둡둥둬뒀뒈뒤뒷뒹듀듄드득든듣들듬듭듯등디딕딘딛딜딧딨딩딪",
    u"따딱딴딸땀땅땋때땐땠땡떄떠떡떤떨떳떴떻떼뗀뗄또똑똥뚜뚝뚤뚫뚱뛰뛴뜨뜩뜬뜯뜰뜸뜻띄띌띠띤",
    u"라락란랄람랍랏랐랑랖랗래랙랜랠램랩랫랬랭랴략럅럇량러럭런럴럼럽럿렀렁렇레렉렌렐렘렛렝려력련렬렴렵렷렸령례로록론롤"
    u"롬롭롯롱뢰료룡루룩룬룰룸룹룻뤄뤘뤼류륙륜률륭르륵른를름릅릇릉릎리릭린릴림립릿링",
    u"마막만많말맑맘맙맛망맞맡맣매맥맨맬맴맵맹맺머먹먼멀멈멋멍멎메멘멜멤멧멩며면멸몄명몇모목몫몬몰몸몹못몽묘무묵묶문묻"
    u"물뭇뭉뭍뭐뭔뭘뭡뭣뮤뮬므믄미믹민믿밀밈밉밋밌밍및밑",
    u"바박밖반받발밝밟밤밥밧방밭배백밴밸뱀뱃뱅뱉버벅번벌범법벗벙벚베벤벨벳벼벽변별볍볐병볕보복볶본볼봄봅봇봉봐봤봥봬뵈"
    u"뵌뵐뵙부북분불붉붐붑붓붕붙뷔뷰브븐블비빅빈빌빔빗빙빚빛",
    u"빠빡빤빨빳빴빵빼뺀뺄뺏뺨뻐뻑뻔뻗뻣뻤뼈뽐뽑뾰뿌뿍뿐뿔뿜뿟쁘쁜쁠쁨삐삘삣삥",
    u"사삭삯산살삶삼삽삿샀상새색샌샐샘샛샜생샤샨샬샵샷샹섀서석섞선섣설섬섭섯섰성세섹센셀셈셉셋셔션셜셧셨셰셸소속손솔솜"
    u"솝솟송쇄쇠쇼숄숍숏수숙순숟술숨숫숭숯숲숴쉈쉐쉬쉰쉴쉽쉿슈슉슐슘슛스슥슨슬슭슴습슷승시식신싣실싫심십싯싱싶",
    u"싸싹싼쌀쌌쌍쌓쌔쌘쌤쌩써썩썬썰썼썽쎄쎼쏘쏙쏜쏟쏠쏨쏴쐬쑤쑥쓰쓴쓸씀씁씌씐씨씩씬씰씸씹씻씽",
    u"아악안앉않알앓암압앗았앙앞애액앤앨앰앱앴앵야약얀얄얇얌얍얏양얕얗얘얠어억언얹얻얼얽엄업없엇었엉엎에엑엔엘엠엣엥여"
    u"역엮연열염엽엾엿였영옆예옐옙옛옜오옥온올옭옮옳옴옵옷옹와왁완왈왓왔왕왜왠외왼요욕욘욤욥용우욱운울움웁웃웅워원월웜"
    u"웝웟웠웨웩웬웰웹위윈윌윗윙유육윤율융으윽은을음읍읏응의이익인일읽잃임입잇있잉잊잎",
    u"자작잔잖잘잠잡잣잤장잦재잭잴잽잿쟁쟈쟤저적전절젊점접젓정젖제젝젠젤젯져졌조족존졸좀좁종좇좋좌죄죗죠주죽준줄줌줍중"
    u"줘줬쥐쥔쥘쥬쥴즈즉즌즐즘즙증지직진질짊짐집짓징짖짙짚",
    u"짜짝짠짤짧짭짰짱째쨌쨍쨰쩄쩌쩍쩐쩔쩡쩨쪄쪙쪼쪽쫄쫒쫓쬐쭈쭉쭐쭤쯤쯧찌찍찐찔찜찡찢",
    u"차착찬찮찰참찼창찾채책챈챌챔챗챘챙챠챼처척천철첨첩첫청체쳇쳐쳤초촉촌촐촙촛총촤촬최쵸추축춘출춤춥춧충춰췄취츄츕츙"
    u"츠측츤층츼치칙친칠침칩칫칭",
    u"카칵칸칼캄캇캉캐캔캘캠캡캬커컥컨컬컴컷컸컹케켁켄켈켓켕켜켰코콕콘콜콤콥콧콩콰콱쾅쾌쿄쿠쿡쿨쿵쿼퀘퀴퀵퀸큐큘큥크큭"
    u"큰클큼큽큿킁키킥킨킬킴킵킷킹",
    u"타탁탄탈탐탑탓탔탕태택탠탬탭탰탱터턱턴털텀텁텃텄텅테텍텐텔템텝텟텨토톡톤톨톰톱통퇴투툰툴툼퉁퉈퉜튀튄튑튕튜튠튬트"
    u"특튼틀틈틔티틱틴틸팀팅",
    u"파팍판팔팟팠팡패팩팬팰팸팽퍼펀펄펌펑페펙펜펠펭펴편펼폈평폐포폭폰폴폼폿표푸푹푼풀품풉풋풍퓨퓸프픈플픔피픽핀필핍핏"
    u"핑",
    u"하학한할핥함합핫항해핵핸핼햄햇했행햐햣향허헉헌헐험헛헤헥헨헬헷헹혀혁현혈혐협혔형혜호혹혼홀홈홉홋홍화확환활홧황횅"
    u"회획횟횡효후훅훈훌훔훕훗훤훨훼휘휙휜휠휩휴흉흐흑흔흘흙흠흡흥흩희흰히힉힌힐힘힛힝",
};

// The second dimension of pages is the page number; pages that Build does not assign stay empty.
// In index, row 0 is the Japanese map and row 1 the Korean one.
struct Tables {
  std::u16string pages[5][kNameEntryPages];
  std::u16string kanji[kKanjiGroupCount];
  std::u16string hangul[kHangulGroupCount];
  int32_t index[2][kIndexCells];
};

// The position of a kanji in the level-1 table, searched from `from` on (the
// groups start in table order, so each search goes on from the last).
size_t KanjiPosition(char16_t kanji, size_t from = 0) {
  for (size_t i = from; i < std::size(kLevel1Kanji); ++i)
    if (kLevel1Kanji[i] == kanji) return i;
  // The table size means "not found" and also serves as an end position for a run.
  return std::size(kLevel1Kanji);
}

Tables Build() {
  Tables t;
  // The length comes from the array itself, so no terminator is relied on.
  const std::u16string jisSymbols(kJisSymbols, std::size(kJisSymbols));
  const std::u16string symbols(kSymbols);
  auto& jp = t.pages[kNameTableJapanese];
  jp[1] = kHiragana;
  jp[2] = kKatakana;
  jp[3] = kKanaIndex;
  jp[4] = kFullWidth;
  jp[5] = jisSymbols;
  // Korean and traditional Chinese share the letters and symbols and differ in page 3 alone.
  for (NameEntryTable table : {kNameTableKorean, kNameTableChinese}) {
    t.pages[table][4] = kLettersDigits;
    t.pages[table][5] = symbols;
  }
  t.pages[kNameTableKorean][3] = kConsonantIndex;
  t.pages[kNameTableChinese][3] = kCommonHanzi;
  t.pages[kNameTableRussian][4] = kRussianLetters;
  // 32 symbols and 8 blanks make 40 cells, four full rows.
  t.pages[kNameTableRussian][5] = symbols + std::u16string(8, u' ');
  t.pages[kNameTableLatin][4] = kLatinLetters;
  t.pages[kNameTableLatin][5] = symbols + std::u16string(9, u' ');

  constexpr size_t kGroups = std::size(kKanjiGroupStarts);
  size_t from = KanjiPosition(kKanjiGroupStarts[0].first);
  for (size_t g = 0; g < kGroups; ++g) {
    const KanjiGroupStart& group = kKanjiGroupStarts[g];
    // A run is half-open and stops before the next group's first kanji. Group 22 starts at 濡 and
    // group 23 at 禰, the very next kanji, so group 22 holds 濡 alone.
    const size_t to = g + 1 < kGroups ? KanjiPosition(kKanjiGroupStarts[g + 1].first, from) : std::size(kLevel1Kanji);
    // Indexed by the stored number, not by g: after the gap at 36, entry g = 36 is group 37.
    std::u16string& out = t.kanji[group.group];
    // An empty run is skipped, which leaves just the extras.
    if (from < to) out.assign(kLevel1Kanji + from, kLevel1Kanji + to);
    out += group.extra;
    from = to;
  }
  for (size_t g = 0; g < std::size(kHangulGroups); ++g) t.hangul[g] = kHangulGroups[g];

  for (int32_t cell = 0; cell < kIndexCells; ++cell) {
    const int32_t r = cell / 10, c = cell % 10;
    int32_t group = -1;
    // Seven rows of five kana fill groups 0 to 34. Cell 42 (ぬ) is row 4, column 2, hence group 5 *
    // 4 + 2 = 22.
    if (r <= 6 && c < 5) group = 5 * r + c;
    // や, ゆ and よ stand in every other column, so cells 70, 72 and 74 open groups 35, 37 and 39.
    if (r == 7 && (c == 0 || c == 2 || c == 4)) group = 35 + c;
    // The last row has six kana, ら to わ, for groups 40 to 45.
    if (r == 8 && c <= 5) group = 40 + c;
    t.index[0][cell] = group;
    // Korean cells 0 to 18 are the 19 consonants, each opening the group of its own number.
    t.index[1][cell] = cell < 19 ? cell : -1;
  }
  return t;
}

const Tables& Get() {
  // A local static is initialised once, even when several threads arrive together, and the
  // references handed out stay valid until the program's static objects are destroyed.
  static const Tables tables = Build();
  return tables;
}

const std::u16string& Empty() {
  // Lookups return references, so the empty answer needs an object that outlives the call.
  static const std::u16string empty;
  return empty;
}

}  // namespace

NameEntryTable NameEntryTableOf(int32_t textLanguage) {
  switch (textLanguage) {
    case 0: return kNameTableJapanese;
    case 8: return kNameTableRussian;
    case 9: return kNameTableKorean;
    case 10: return kNameTableChinese;
    default: return kNameTableLatin;
  }
}

const std::u16string& NameEntryPageTable(NameEntryTable table, int32_t page) {
  // The table is checked too, since an enum variable can hold a number outside its named values.
  if (table < kNameTableJapanese || table > kNameTableLatin || page < 0 || page >= kNameEntryPages) return Empty();
  return Get().pages[table][page];
}

const std::u16string& KanjiReadingGroups(int32_t group) {
  // Both arms are const strings of the same type, so the result refers to the stored string and no
  // temporary is made.
  return group >= 0 && group < kKanjiGroupCount ? Get().kanji[group] : Empty();
}

const std::u16string& HangulSyllableGroups(int32_t group) {
  return group >= 0 && group < kHangulGroupCount ? Get().hangul[group] : Empty();
}

int32_t IndexCellToGroup(bool korean, int32_t cell) {
  return cell >= 0 && cell < kIndexCells ? Get().index[korean ? 1 : 0][cell] : -1;
}

void BuildNameEntryPages() { (void)Get(); }

// Calls Build directly, so the set behind Get is neither created nor changed. The index maps hold
// numbers rather than characters and are left out of the sum.
size_t BuildNameEntryPagesAfresh() {
  const Tables t = Build();
  size_t units = 0;
  for (const auto& table : t.pages)
    for (const std::u16string& page : table) units += page.size();
  for (const std::u16string& group : t.kanji) units += group.size();
  for (const std::u16string& group : t.hangul) units += group.size();
  return units;
}
