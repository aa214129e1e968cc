#include "grammar/leitor.h"

#include <cassert>
#include <vector>

#include "grammar/arranjo.h"
#include "grammar/categorias.h"

namespace {

constexpr bool ehMinuscula(char c) {
    return c >= 'a' && c <= 'z';
}
// Name characters: letters, digits and "_". No byte from 128 up, so an accented letter ends a
// name.
constexpr bool ehCaractereNome(char c) {
    return ehMinuscula(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The sentence commands' switch (ehMinusculaAlem, ehMaiusculaAlem): the reductions never see it
// on.
bool ehMinuscula(const Gramatica& g, char c) {
    return ehMinuscula(c) || (g.lidas != nullptr && ehMinusculaAlem(static_cast<unsigned char>(c)));
}
bool ehCaractereNome(const Gramatica& g, char c) {
    if (ehCaractereNome(c)) return true;
    const auto b = static_cast<unsigned char>(c);
    return g.lidas != nullptr && (ehMinusculaAlem(b) || ehMaiusculaAlem(b));
}

// The argument text read last, one argument per comma, for the sentence commands' record.
std::vector<std::string> separaArgumentos(const std::string& texto) {
    std::vector<std::string> argumentos;
    size_t pos = 0;
    for (;;) {
        argumentos.emplace_back(argumentoEm(texto, pos));
        if (pos >= texto.size()) return argumentos;
        ++pos;
    }
}

// Blanks are space, LF and CR only: a tab is not a blank in this notation.
constexpr bool ehBranco(char c) {
    return c == ' ' || c == '\n' || c == '\r';
}

// Reports the fault at ch, said in words from where the reader stands and the bytes there.
void relataFalha(const Gramatica& g, Entrada& entrada, Relatos& dialogos) {
    const Posicao onde = entrada.posicao();
    std::string descricao;
    if (!entrada.ehDispositivo()) {
        const std::string depois = std::string(1, g.ch) + entrada.adiante(7);
        FalhaLida falha;
        falha.lugar = g.lugar;
        falha.noInicio = onde.deslocamento == 0 || g.depoisDoPonto;
        falha.quebraAntes = g.quebra;
        falha.depois = depois;
        falha.frases = g.lidas != nullptr;
        descricao = descreveFalha(falha);
    }
    dialogos.falha(mensagemFalha, onde, descricao);
}

// The closing character esperado, then blanks. On exit ch is the first character after them;
// when esperado is missing (fault), ch is the character found in its place.
bool consome(Gramatica& g, Entrada& entrada, Relatos& dialogos, char esperado) {
    if (g.ch != esperado) {
        relataFalha(g, entrada, dialogos);
        return false;
    }
    proximo(g, entrada);
    pulaBrancos(g, entrada);
    return true;
}

// The arguments of a list, from after "(" to its last argument: name characters and commas,
// blanks around them. On entry ch is "("; on exit ch is the first character that is neither.
void leArgumentos(Gramatica& g, Entrada& entrada) {
    assert(g.ch == '(');
    proximo(g, entrada);
    pulaBrancos(g, entrada);
    for (;;) {
        while (ehCaractereNome(g, g.ch)) {
            g.args += g.ch;
            proximo(g, entrada);
        }
        pulaBrancos(g, entrada);
        if (g.ch != ',') return;
        g.args += ',';
        proximo(g, entrada);
        pulaBrancos(g, entrada);
    }
}

// A head or a daughter's name, into termo and the next cell of the row. On entry ch is its first
// letter; on exit the first character after the name and its blanks.
void leSimbolo(Gramatica& g, Entrada& entrada, int32_t linha, int32_t& celula) {
    assert(ehMinuscula(g, g.ch));
    g.termo = g.ch;
    proximo(g, entrada);
    leNome(g, entrada);
    g.regras.em(linha).em(celula) = g.termo;
    ++celula;
}

// daughter := name [ "(" arguments ")" ]. On entry ch is the daughter's first letter; on exit
// the first character after the daughter and its blanks. Stores it in the next cell of the row.
void leFilho(Gramatica& g, Entrada& entrada, Relatos& dialogos, int32_t linha, int32_t& celula) {
    const Posicao onde = entrada.posicao();
    leSimbolo(g, entrada, linha, celula);
    g.lugar = LugarNaRegra::filho;
    const bool temlista = g.ch == '(';
    if (temlista) {
        g.args.clear();
        listaFilho(g, entrada, dialogos);
    }
    if (g.lidas != nullptr) {
        TermoLido filho{g.termo, temlista, {}, onde};
        if (temlista) filho.argumentos = separaArgumentos(g.args);
        g.lidas->back().filhos.push_back(std::move(filho));
    }
}

}  // namespace

// proximo: the next character of the file into ch; 26 at the end and at a code 26.
void proximo(Gramatica& g, Entrada& entrada) {
    if (g.ch == '\n' || g.ch == '\r')
        g.quebra = true;
    else if (!ehBranco(g.ch))
        g.quebra = false;
    g.depoisDoPonto = g.ch == '.';
    g.ch = entrada.le();
}

// pulaBrancos: skips blanks. On exit, ch is not a blank.
void pulaBrancos(Gramatica& g, Entrada& entrada) {
    while (ehBranco(g.ch)) proximo(g, entrada);
}

// leNome: the rest of a name (its first letter is already in termo). On exit ch is the first
// character after the name and its blanks.
void leNome(Gramatica& g, Entrada& entrada) {
    while (ehCaractereNome(g, g.ch)) {
        g.termo += g.ch;
        proximo(g, entrada);
    }
    pulaBrancos(g, entrada);
}

// listaCabeca: "(" arguments ")" after a head, into args. On entry ch is "("; on exit the first
// character after ")" and its blanks, or, when ")" is missing (fault), the character found in
// its place.
bool listaCabeca(Gramatica& g, Entrada& entrada, Relatos& dialogos) {
    g.lugar = LugarNaRegra::argumentos;
    leArgumentos(g, entrada);
    if (!consome(g, entrada, dialogos, ')')) return false;
    g.lugar = LugarNaRegra::cabeca;
    return true;
}

// listaFilho: "(" arguments ")" after a daughter; a closed list registers the daughter. Entry and
// exit as listaCabeca; an unclosed list leaves the daughter unregistered.
bool listaFilho(Gramatica& g, Entrada& entrada, Relatos& dialogos) {
    g.lugar = LugarNaRegra::argumentos;
    leArgumentos(g, entrada);
    if (!consome(g, entrada, dialogos, ')')) return false;
    g.lugar = LugarNaRegra::filho;
    if (g.lidas == nullptr) registraFilho(g, dialogos, entrada.posicao());
    return true;
}

// leSeta: "-" blanks "-" ">". Blanks may stand between the dashes, not between "-" and ">".
// On entry ch is the first "-"; on exit the first character after the arrow and its blanks, or
// the character that broke the arrow.
bool leSeta(Gramatica& g, Entrada& entrada, Relatos& dialogos) {
    assert(g.ch == '-');
    proximo(g, entrada);
    g.lugar = LugarNaRegra::seta1;
    pulaBrancos(g, entrada);
    if (g.ch != '-') {
        relataFalha(g, entrada, dialogos);
        return false;
    }
    proximo(g, entrada);
    g.lugar = LugarNaRegra::seta2;
    if (!consome(g, entrada, dialogos, '>')) return false;
    g.lugar = LugarNaRegra::depoisSeta;
    return true;
}

// lePalavra: blanks, a word of name characters, blanks, "]" — into cell 2 of lexicon row nlex.
// On entry ch is the character after "["; on exit the first character after "]" and its
// blanks, or the character found where "]" should be.
bool lePalavra(Gramatica& g, Entrada& entrada, Relatos& dialogos) {
    pulaBrancos(g, entrada);
    std::string& palavra = g.lexico.palavra(g.nlex);
    while (ehCaractereNome(g, g.ch)) {
        palavra += g.ch;
        proximo(g, entrada);
    }
    pulaBrancos(g, entrada);
    if (!consome(g, entrada, dialogos, ']')) return false;
    g.lugar = LugarNaRegra::depoisColchete;
    return true;
}

// analisa: rule := head [ "(" arguments ")" ] arrow ( "[" word "]" | daughter { "," daughter } )
// "." — repeated until the end of the file. Five faults end the reading at once (the returns
// below); the others are reported inside the steps and the reading goes on from ch.
bool analisa(Gramatica& g, Entrada& entrada, Relatos& dialogos) {
    int32_t linha = 1;
    int32_t celula = 1;
    int32_t cabeca = 0;                  // the entry of vetor of the rule's head
    std::vector<uint32_t> numeroDoNome;  // by entry: the lexicon's number for its name
    proximo(g, entrada);
    g.lugar = LugarNaRegra::inicio;
    g.quebra = false;
    g.depoisDoPonto = true;
    pulaBrancos(g, entrada);
    // The end test looks past ch: a last lone character after the final rule is never read as
    // the start of a rule.
    while (!entrada.fim()) {
        if (!ehMinuscula(g, g.ch)) {
            relataFalha(g, entrada, dialogos);  // a rule must begin with a head
            return false;
        }
        const Posicao inicio = entrada.posicao();
        leSimbolo(g, entrada, linha, celula);
        g.lugar = LugarNaRegra::cabeca;

        g.temlista = false;
        if (g.ch == '(') {
            g.args.clear();
            listaCabeca(g, entrada, dialogos);
            g.temlista = true;
        }
        if (g.lidas != nullptr) {
            RegraLida& lida = g.lidas->emplace_back();
            lida.cabeca = {g.termo, g.temlista, {}, inicio};
            if (g.temlista) lida.cabeca.argumentos = separaArgumentos(g.args);
        } else {
            // Before the arrow: the head of a rule that fails later is registered all the same.
            cabeca = registraCabeca(g, dialogos, entrada.posicao());
        }

        if (g.ch != '-') {
            relataFalha(g, entrada, dialogos);  // no arrow after the head
            return false;
        }
        leSeta(g, entrada, dialogos);

        if (g.ch == '[') {
            Lexico::Escrita lexical = g.lexico.em(g.nlex);
            if (cabeca != 0) {
                // The rows of one head hold one text number for its name, found once.
                if (numeroDoNome.size() <= static_cast<size_t>(cabeca))
                    numeroDoNome.resize(cabeca + 1, 0);
                if (numeroDoNome[cabeca] == 0) numeroDoNome[cabeca] = g.lexico.numeroDe(g.termo);
                lexical.em(1).poe(numeroDoNome[cabeca]);
            } else {
                lexical.em(1) = g.termo;
            }
            lexical.em(2).clear();
            lexical.em(3).clear();
            // A head without a list contributes no argument text.
            lexical.em(4) = g.temlista ? g.args : std::string();
            proximo(g, entrada);
            g.lugar = LugarNaRegra::colchete;
            lePalavra(g, entrada, dialogos);
            if (g.lidas != nullptr) {
                g.lidas->back().lexical = true;
                g.lidas->back().palavra = g.lexico[g.nlex][2];
            }
            ++g.nlex;
            if (g.lidas == nullptr) marcaLexical(g, cabeca);
            // A lexical rule takes no row: the next rule overwrites the head just written.
            --linha;
        } else {
            if (!ehMinuscula(g, g.ch)) {
                relataFalha(g, entrada, dialogos);  // neither a word nor a daughter
                return false;
            }
            leFilho(g, entrada, dialogos, linha, celula);
            while (g.ch == ',') {
                proximo(g, entrada);
                g.lugar = LugarNaRegra::virgula;
                pulaBrancos(g, entrada);
                if (!ehMinuscula(g, g.ch)) {
                    relataFalha(g, entrada, dialogos);  // no daughter after ","
                    return false;
                }
                leFilho(g, entrada, dialogos, linha, celula);
            }
        }

        if (g.lidas != nullptr) g.lidas->back().fim = entrada.posicao();
        if (!consome(g, entrada, dialogos, '.')) return false;  // no "." at the end
        g.lugar = LugarNaRegra::inicio;

        g.nregras = linha;
        if (celula - 1 > g.maxsimb) g.maxsimb = celula - 1;
        ++linha;
        celula = 1;
    }
    // The sentence commands keep no category table, so there is nothing to arrange.
    if (g.lidas == nullptr) arruma(g);
    return true;
}

bool leRegrasParaFrases(const std::string& texto, const std::string& nome,
                        std::vector<RegraLida>& lidas, Relatos& dialogos) {
    // Faults counted here, whatever dialogos does with them.
    class Contados : public Relatos {
    public:
        explicit Contados(Relatos& d) : d_(d) {}
        void mensagem(const std::string& t) override { d_.mensagem(t); }
        void falha(const std::string& t, Posicao onde, const std::string& descricao) override {
            houve = true;
            d_.falha(t, onde, descricao);
        }
        bool houve = false;

    private:
        Relatos& d_;
    } contados(dialogos);
    Gramatica g;
    g.lidas = &lidas;
    Entrada entrada = Entrada::deBytes(texto, nome);
    inicializa(g);
    analisa(g, entrada, contados);
    return !contados.houve;
}
